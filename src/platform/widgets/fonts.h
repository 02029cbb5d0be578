// The system's fonts and face colour as the components use them.
#pragma once

#include <QColor>
#include <QFont>

namespace lorvane {

QFont DefaultGuiFont();  // the system's default GUI font: a CJK sans, 12 pixels high
QFont MessageFont();     // the system's message font (the grid's cells): 12 pixels high
// 宋体 (a Song/Ming face) at the given character height, normal weight; drawn without
// anti-aliasing up to 16 pixels, so small text is solid black, anti-aliased above.
QFont SongFont(int pixel_height);
// Makes "宋体" name the Song face and the default GUI font the application's font.
void InstallFonts();

QColor ButtonFaceColor();  // the 3-D face colour, the colour of buttons

}  // namespace lorvane
