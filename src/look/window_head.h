// The head both windows carry: the banner picture on its green ground, the white 宋体 title
// over it, and the green gradient strip below it.
#pragma once

#include <QRect>
#include <string>

#include "platform/widgets/label.h"
#include "platform/widgets/pic_box.h"
#include "platform/widgets/trans_label.h"

namespace lorvane {

struct WindowHeadLayout {
  const char* banner_name;  // component names, UTF-8
  QRect banner;
  const char* title_name;
  QRect title;  // within the banner
  int title_pixel_height;
  Qt::Alignment title_alignment;
  bool title_word_wrap;
  const char* strip_name;
  QRect strip;
};

struct WindowHead {
  PicBox* banner = nullptr;
  TransLabel* title = nullptr;
  Label* strip = nullptr;
};

// Builds the three components on `window`; the caller decides their stacking.
WindowHead CreateWindowHead(QWidget* window, const WindowHeadLayout& layout,
                            const std::string& gbk_title);

}  // namespace lorvane
