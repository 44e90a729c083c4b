#include "platform/linux/espeak_synthesizer.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>

#include "lexical/errors.h"
#include "platform/linux/espeak_library.h"
#include "util/coding.h"
#include "util/text.h"

namespace lexivo {
namespace {

std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}

// espeak-ng and the audio libraries it pulls in are loaded on the first word spoken, not
// when the window starts: most sessions never speak. Under the lock; nothing when the
// library or one of its functions is missing.
const TEspeakLibrary* EspeakLocked() {
  static const TEspeakLibrary* api = [] {
    try {
      return &LoadEspeakLibrary();
    } catch (const ELxError&) {
      return static_cast<const TEspeakLibrary*>(nullptr);
    }
  }();
  return api;
}

// Set once under the lock: the sample rate, or 0 when the library did not start.
int& SampleRate() {
  static int rate = -1;
  return rate;
}

// The samples of the call in progress; the callback runs inside espeak_Synth, on the
// calling thread, under the lock.
std::vector<int16_t>* g_samples = nullptr;

int Collect(short* wav, int count, espeak_EVENT* /*events*/) {
  if (wav == nullptr || g_samples == nullptr) return 0;
  for (int i = 0; i < count; ++i) g_samples->push_back(wav[i]);
  return 0;  // go on
}

bool StartLocked() {
  int& rate = SampleRate();
  if (rate < 0) {
    const TEspeakLibrary* api = EspeakLocked();
    rate = api ? api->Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT) : 0;
    if (rate <= 0) {
      rate = 0;
    } else {
      api->SetSynthCallback(Collect);
    }
  }
  return rate > 0;
}

bool SelectVoiceLocked(TWordUsage english) {
  // Selecting "en-gb" by name fails on some installations; the language property works.
  espeak_VOICE voice{};
  voice.languages = (english == TWordUsage::EngUS || english == TWordUsage::EngCA) ? "en-us" : "en-gb";
  return EspeakLocked()->SetVoiceByProperties(&voice) == EE_OK;
}

// A canonical 44-byte header (16-bit mono PCM at `rate`) and the samples.
std::vector<uint8_t> WavImage(const std::vector<int16_t>& samples, int rate) {
  const uint32_t data_size = static_cast<uint32_t>(samples.size() * 2);
  std::vector<uint8_t> out(44 + size_t{data_size});
  uint8_t* p = out.data();
  std::memcpy(p, "RIFF", 4);
  EncodeLe32(p + 4, 36 + data_size);
  std::memcpy(p + 8, "WAVEfmt ", 8);
  EncodeLe32(p + 16, 16);
  EncodeLe16(p + 20, 1);  // PCM
  EncodeLe16(p + 22, 1);  // mono
  EncodeLe32(p + 24, static_cast<uint32_t>(rate));
  EncodeLe32(p + 28, static_cast<uint32_t>(rate) * 2);
  EncodeLe16(p + 32, 2);
  EncodeLe16(p + 34, 16);
  std::memcpy(p + 36, "data", 4);
  EncodeLe32(p + 40, data_size);
  for (size_t i = 0; i < samples.size(); ++i) EncodeLe16(p + 44 + 2 * i, static_cast<uint16_t>(samples[i]));
  return out;
}

}  // namespace

bool TEspeakSynthesizer::Installed() {
  // The data folder the library reads its voices from; looking for it loads nothing.
  std::error_code ec;
  if (const char* path = std::getenv("ESPEAK_DATA_PATH"); path && *path)
    return std::filesystem::is_directory(std::filesystem::path(path) / "espeak-ng-data", ec);
  return std::filesystem::is_directory(LEXIVO_ESPEAK_DATA, ec);
}

bool TEspeakSynthesizer::Available() {
  std::lock_guard guard(Lock());
  return StartLocked() && SelectVoiceLocked(TWordUsage::EngUS);
}

std::vector<uint8_t> TEspeakSynthesizer::Synthesize(std::u16string_view text, TWordUsage english) {
  std::u16string cut(Trim(text.substr(0, kMaxTextLength)));
  if (cut.empty()) return {};
  const std::string utf8 = Utf16ToUtf8(cut);
  std::lock_guard guard(Lock());
  if (!StartLocked() || !SelectVoiceLocked(english)) return {};
  std::vector<int16_t> samples;
  g_samples = &samples;
  const espeak_ERROR result = EspeakLocked()->Synth(utf8.c_str(), utf8.size() + 1, 0, POS_CHARACTER, 0,
                                                    espeakCHARS_UTF8, nullptr, nullptr);
  g_samples = nullptr;
  if (result != EE_OK || samples.empty()) return {};
  return WavImage(samples, SampleRate());
}

}  // namespace lexivo
