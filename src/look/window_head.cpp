/*
 * Assembles a window's head from a layout and a GBK title, handing the caller plain pointers to
 * the three components. The banner and the strip are built on the window, but the title is built
 * on the banner, so the banner has to exist first and the title's rectangle counts from the
 * banner's corner.
 */
#include "look/window_head.h"

#include "look/window_assets.h"
#include "platform/widgets/fonts.h"

namespace lorvane {
namespace {

const QColor kBannerGreen(0, 128, 0);
const QColor kStripLeft(0, 64, 0);
const QColor kStripRight(128, 224, 0);

}  // namespace

WindowHead CreateWindowHead(QWidget* window, const WindowHeadLayout& layout,
                            const std::string& gbk_title) {
  WindowHead head;
  head.banner = new PicBox(window, layout.banner_name, layout.banner);
  head.banner->SetPicture(BannerImage());
  head.banner->SetFillColor(kBannerGreen);
  head.title = new TransLabel(head.banner, layout.title_name, layout.title);
  head.title->SetText(gbk_title);
  head.title->SetFont(SongFont(layout.title_pixel_height));
  head.title->SetTextColor(Qt::white);
  head.title->SetAlignment(layout.title_alignment);
  head.title->SetWordWrap(layout.title_word_wrap);
  head.strip = new Label(window, layout.strip_name, layout.strip);
  head.strip->SetGradient(kStripLeft, kStripRight);
  return head;
}

}  // namespace lorvane
