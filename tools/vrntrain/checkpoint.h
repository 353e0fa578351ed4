#pragma once

#include "tools/vrntrain/trainer.h"

#include <string>

namespace vrntrain {

// A checkpoint: the line "vrntrain checkpoint 1 EPOCHS STEPS SIZE", then the
// parameters, AdamW's first and second moments, SIZE floats each, as the
// machine stores them. Written after every epoch, next to its path and
// renamed over it.
std::string writeCheckpoint(const std::string& path, const TrainingState& state);

// False, with the reason in `error`, for a file that is not a checkpoint of
// this network's size (the state is then untouched).
bool readCheckpoint(const std::string& path, TrainingState& state, std::string& error);

} // namespace vrntrain
