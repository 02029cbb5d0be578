// The pictures stored with the program, decoded once.
#pragma once

#include <QIcon>

#include "platform/jpeg.h"

namespace lorvane {

const RgbImage& BannerImage();  // 224 x 67
QIcon WindowIcon();             // every image of the stored icon; needs the application

}  // namespace lorvane
