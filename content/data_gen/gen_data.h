// The steps of the data generator: each writes one group of the game folder's files through the
// content output, from the hand-written inputs in the input folder where it has any.
#pragma once

#include <string>

namespace kvr::content {

class ContentOutput;

// The 8-bit text files of data/ (settings, catalogues, lists, names) from their UTF-8 sources,
// in Windows-1250 with CR LF line ends. Throws std::runtime_error for an input that is missing,
// is not UTF-8, or holds a character Windows-1250 lacks.
void WriteTextData(ContentOutput& out, const std::string& inputFolder);

// Per car of the catalogue: body, hood, window, flag and wheel models and the body and wheel
// textures, sized from cars.ini.
void WriteCars(ContentOutput& out, const std::string& inputFolder);

// Driver.3ds with Driver.jpg, and the bottle Tarvina.3ds, TarvinaB.3ds, Tarvina.jpg.
void WriteFigures(ContentOutput& out);

// Loading.jpg, the cursors, HUDhud.bmp, arrow.bmp and the 28 frame skins.
void WriteInterfacePictures(ContentOutput& out);

// The particle sprite sheets Smoke.bmp and Flame.bmp (the sheets FX.ini names), water.jpg and the
// ground's close-range detail GroundDetail.jpg.
void WriteEffectPictures(ContentOutput& out);

// The flag pictures of flags/.
void WriteFlags(ContentOutput& out);

// The sound effects of Sounds.txt and each car's engine loop and start sound.
void WriteSounds(ContentOutput& out, const std::string& inputFolder);

// The music loops tracks/tune_*.mp3 described in tunes.ini.
void WriteMusic(ContentOutput& out, const std::string& inputFolder);

}  // namespace kvr::content
