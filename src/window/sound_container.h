// The recorded pronunciations: "sounds_free.bin" beside the database. The file starts
// with a 44-byte RIFF/WAVE header that every sound shares; a sound at byte offset s is a
// 16-bit little-endian total size N (the size of its WAV image, header included)
// followed by its N - 44 bytes of samples. SoundImage builds the playable image.
//
// Reads the file on each call; thread-safe.
#ifndef LEXIVO_WINDOW_SOUND_CONTAINER_H_
#define LEXIVO_WINDOW_SOUND_CONTAINER_H_

#include <cstdint>
#include <filesystem>
#include <vector>

namespace lexivo {

inline constexpr char kSoundFileName[] = "sounds_free.bin";
inline constexpr char16_t kSoundError[] = u"Error playing sound file";

// The WAV image of the sound at `offset` of `file`: the shared header with its RIFF size
// set to N - 8 and its data size set to N - 44, then the sound's samples. Throws ELxError
// "Error playing sound file" when the file cannot be read, its header is not a PCM
// RIFF/WAVE header, or the sound does not lie wholly inside the file after the header.
std::vector<uint8_t> SoundImage(const std::filesystem::path& file, int64_t offset);

// The sound file for the database `database_file`: kSoundFileName in its folder when it
// exists there, else in `system_folder`; empty when neither has it.
std::filesystem::path FindSoundFile(const std::filesystem::path& database_file,
                                    const std::filesystem::path& system_folder);

}  // namespace lexivo

#endif  // LEXIVO_WINDOW_SOUND_CONTAINER_H_
