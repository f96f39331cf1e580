// mFileFilter: the rules of the Open and Save as dialogs that work on names and filter texts
// alone, kept apart from the dialog so they can be tested without one.
//
// A filter text is "Caption|pattern|Caption|pattern|...": field 2k is the caption of type k
// (0-based), field 2k + 1 its pattern, several patterns joined by ";" (fields as mText::Split
// cuts them at '|').
//
//   FilterIndexFromFileName("Bitmap (*.bmp)|*.bmp|GIF (*.gif)|*.gif|JPEG (*.jpg)|*.jpg",
//                           "photo.jpg") == 3            (1-based, as the dialog counts types)
//   PatternOf(that filter, 2) == "*.jpg"; a pattern list "*.bmp;*.gif" gives ""
//   CutTypedExtension("photo.jpeg") == "photo";  CutTypedExtension("my.photo") == "my.photo"
//   NameToSave(that filter, "x.png", i) == "x.png", i the PNG type; "x" with i on Bitmap: "x.bmp"
#pragma once

#include <string>

namespace mFileFilter {

// The filter texts of File > Open and Save as, from the format table (mFormats): Open offers
// "Supported files" (every extension read) and then each format read with all its extensions;
// Save as each format written with the one extension a save names, so that its pattern is
// the type chosen ("*.jpg").
std::string OpenFilter();
std::string SaveFilter();

// The 1-based type whose pattern is exactly "*." and the name's extension (its last four
// characters, without a leading dot), ignoring case. Past the last type when none matches.
int FilterIndexFromFileName(const std::string& sFilter, const std::string& sFilename);

// The pattern of 0-based type Index, or "" when it is missing, empty or a list.
std::string PatternOf(const std::string& sFilter, int Index);

// The name typed in a Save as dialog when the type changes: a name longer than four
// characters loses everything from a dot among its last five characters.
std::string CutTypedExtension(const std::string& sTyped);

// The name Save as writes for what was typed with 0-based type Index chosen, and the type it
// writes: a name whose extension is one of a written format's (any of them, any case:
// "x.png", "x.JPEG") keeps it and chooses that format's type, as far as the filter offers
// it; any other name gets the chosen type's extension ("x" and "my.photo" with *.bmp give
// "x.bmp" and "my.photo.bmp"). Index is left as it was when the type doesn't change.
std::string NameToSave(const std::string& sFilter, const std::string& sTyped, int& Index);

// Pattern "*.jpg" as an extension: ".jpg" (the pattern without its star), "" for a pattern
// of two characters or less.
std::string ExtensionOf(const std::string& sPattern);

// True when a dot stands among the last five characters of the name.
bool HasShortExtension(const std::string& sName);

// True for a pattern ("*.jpg", any case) of a format written at a quality (JPEG, WebP, AVIF),
// whose quality box shows.
bool TakesQuality(const std::string& sPattern);

} // namespace mFileFilter
