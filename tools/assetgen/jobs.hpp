#pragma once
// Every generator module adds independent jobs; each job writes its own files into the pack.
#include "tools/assetgen/pack.hpp"

#include <functional>
#include <vector>

namespace ag {

using Job = std::function<void(Pack&)>;

void addFishJobs(std::vector<Job>& jobs);
void addBackgroundJobs(std::vector<Job>& jobs);
void addHudJobs(std::vector<Job>& jobs);
void addDialogJobs(std::vector<Job>& jobs);
void addMenuJobs(std::vector<Job>& jobs);
void addSelectionJobs(std::vector<Job>& jobs);
void addEffectJobs(std::vector<Job>& jobs);
void addTutorialJobs(std::vector<Job>& jobs);
void addSoundJobs(std::vector<Job>& jobs);
void addIconJobs(std::vector<Job>& jobs);

} // namespace ag
