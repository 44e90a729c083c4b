/*
 * Makes a player through the factory exported by the audio module, or returns nothing when that
 * symbol cannot be found.
 */
#include "qt/module_loader.h"
#include "qt/wav_player.h"

namespace lexivo {

std::unique_ptr<TWavPlayer> CreateWavPlayer(QString* error) {
  using TFactory = TWavPlayer* (*)();
  auto factory = reinterpret_cast<TFactory>(ModuleSymbol("lexivo_audio.so", "LexivoCreateWavPlayer", error));
  return std::unique_ptr<TWavPlayer>(factory ? factory() : nullptr);
}

}  // namespace lexivo
