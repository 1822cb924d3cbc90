// The computer opponents of a race: their setups derived from a base car, with a random driver,
// flag and colours, and upgrade factors scaled by the difficulty.
#pragma once

#include <string>
#include <vector>

#include "engine/car_setup.h"

namespace kvr {

class TRandom;

// Random driver name and flag (empty when the lists are empty), random hood colour, each upgrade
// random x 0.1 + base factor x difficulty x difficultyFactor, 1 .. 5 bottles of rack and a random
// number of them filled. A computer car.
TCarSetup MakeOpponentSetup(const TCarSetup& base, const std::vector<std::string>& driverNames,
                            const std::vector<std::string>& flagNames, float difficulty,
                            float difficultyFactor, TRandom& random);

// The opponents' names of data/names.txt, blanks around them trimmed and blank lines left out;
// throws LoadError when the list does not read.
std::vector<std::string> ReadOpponentNames(const std::string& path);

// The file names of the flag pictures: entries of the folder whose extension is exactly ".bmp".
std::vector<std::string> ListFlagNames(const std::string& flagsFolder);

}  // namespace kvr
