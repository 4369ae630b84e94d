#pragma once
// The app's typeface: Poppins, and for the glyphs it lacks the fonts of the current language.

#include <QFont>
#include <QString>
#include <QStringList>

namespace kestil {

// Poppins first, then what draws the glyphs it lacks in `lang`: Be Vietnam Pro (Vietnamese
// letters with two marks), the Noto Sans CJK of the language's region (Han characters in
// Japanese, mainland, Taiwan or Hong Kong forms), DejaVu Sans, and Loma (Thai).
QStringList fontFamilies(const QString& lang);
// The font of the text styles: Poppins at that size and weight, over the current language's
// families.
QFont styleFont(int pixelSize, int weight);
// Registers the bundled fonts of `folder` (data/assets/fonts) once, sets the application font
// for the current language and keeps it on the language from then on.
void loadFonts(const QString& folder);

} // namespace kestil
