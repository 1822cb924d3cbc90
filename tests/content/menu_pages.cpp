// The content checks' page rules, over menus read and laid out by the game's own code.
#include "content/menu_pages.h"

#include <algorithm>
#include <set>

#include "menu/menu_file.h"
#include "menu/menu_frame.h"
#include "platform/design_area.h"
#include "scene/sprites.h"

namespace kvr::menucheck {

// Finds faults in menu pages in two ways: PageProblems reads the parsed data alone, while
// LayoutProblems measures pages that a menu manager has opened. For the second, MenuPages holds
// the manager, Show opens one page, Write replaces item texts on it, and FrameOf and PlaceOf turn
// the result into boxes to compare. A Show or Write changes the manager's menus, so measurements
// must follow it. Problems are returned as messages in the order found, and an empty list means
// none were found.
Font OpenMenuFont() { return Font(FindFontFile(kMenuFontName, kMenuFontBold), kMenuFontSize); }

ScreenMode MenuAreaOf(ScreenMode screen) {
  const DesignArea area = DesignAreaOf(screen.Width, screen.Height);
  return ScreenMode{area.Width, area.Height};
}

namespace {

// The index goes with the name because a name may be empty or repeated, which PageProblems itself
// reports.
std::string MenuWho(size_t index, const std::string& name) {
  return "menu " + std::to_string(index) + " \"" + name + "\"";
}

}  // namespace

std::vector<std::string> PageProblems(const std::vector<TMenu>& menus) {
  std::vector<std::string> problems;
  std::set<std::string> names;
  for (size_t k = 0; k < menus.size(); ++k) {
    const TMenu& m = menus[k];
    const std::string where = MenuWho(k, m.Name);
    const MenuAlign a = m.Align;
    if (m.Name.empty()) problems.push_back(where + ": no name");
    // insert() yields false for a name already held, so for A, B, A only menu 2 is reported.
    if (!names.insert(m.Name).second) problems.push_back(where + ": a second menu of that name");
    // Stretching counts as a placement for a menu; the item tests below accept no stretch flag.
    if (!(a & (maLeft | maRight | maHorizCenter | maHorizStretch))) problems.push_back(where + ": no horizontal placement");
    if (!(a & (maTop | maBottom | maVertCenter | maVertStretch))) problems.push_back(where + ": no vertical placement");
    if (m.Items.empty()) problems.push_back(where + ": no items");
    for (size_t n = 0; n < m.Items.size(); ++n) {
      const TItem& i = m.Items[n];
      const std::string at = where + " item " + std::to_string(n) + " \"" + i.Text + "\"";
      if (i.Text.empty() || i.TextCZE.empty()) problems.push_back(at + ": a language without text");
      if (i.FontScale <= 0.0f) problems.push_back(at + ": FontScale 0 draws nothing");
      if (!(i.Align & (maLeft | maRight | maHorizCenter))) problems.push_back(at + ": no horizontal alignment");
      if (!(i.Align & (maTop | maBottom | maVertCenter))) problems.push_back(at + ": no vertical alignment");
      // OpenMenu is an index with -1 for none, so 0 counts as opening a menu.
      const bool acts = !i.AnswerString.empty() || i.OpenMenu != -1 || i.SelfDestroy;
      if (i.Selectable && !acts) problems.push_back(at + ": selectable but does nothing");
      if (!i.Selectable && acts) problems.push_back(at + ": does something but cannot be clicked");
      if (i.AnswerString == kAnswerSelected) problems.push_back(at + ": answers what the manager says while pointing");
    }
  }
  return problems;
}

// The manager is given root_, so root_ must stay declared before manager_: members are built in
// that order and destroyed in reverse.
MenuPages::MenuPages(const std::string& file, ScreenMode screen, TLanguage language)
    : manager_(std::make_unique<TMenuManager>(root_, "")), screen_(screen), language_(language) {
  // Size and language are set before loading, so they are in place when Show has a page laid out.
  manager_->ScreenWidth = screen.Width;
  manager_->ScreenHeight = screen.Height;
  manager_->Language = LanguageCode(language);
  manager_->LoadMenus(file);
}

MenuPages::~MenuPages() = default;

// Closing everything first leaves one open page, which Write relies on to find its items. The
// index must be valid, since OpenMenu gets it before at() checks the range. The reference is into
// the manager's own list, so it shows later writes.
const TMenu& MenuPages::Show(int index) {
  manager_->CloseAllMenus();
  manager_->OpenMenu(index);
  return manager_->Menus.at(static_cast<size_t>(index));
}

// The key is compared with the item's Text, whichever language is shown. A key that the open page
// lacks changes nothing, which lets LayoutProblems offer every key to every page.
void MenuPages::Write(const std::string& key, const std::string& text) {
  // The game writes an item as clickable or not as the page means it to be.
  for (const TMenu& m : manager_->Menus) {
    if (m.Closed) continue;
    for (const TItem& item : m.Items) {
      if (item.Text == key) {
        manager_->SetItemText(key, text, item.Selectable);
        return;
      }
    }
  }
}

bool ItemPlace::Visible() const {
  return Right > Left && std::any_of(Shown.begin(), Shown.end(), [](char c) { return c != ' ' && c != '\r'; });
}

ItemPlace PlaceOf(const TItem& item, const Font& font) {
  ItemPlace p;
  p.Hit = item.HitRect;
  // Without a HUD text the box stays all zeros, so Visible() is false, but the hit rectangle is
  // already filled in.
  if (!item.HudText) return p;
  const TGLHUDText& text = *item.HudText;
  p.Shown = text.Text;
  const glm::vec3 at = text.AbsolutePosition();
  const glm::vec2 scale(text.Scale());
  const float width = static_cast<float>(font.TextWidth(text.Text)) * scale.x;
  const float block = static_cast<float>(font.TextHeight(text.Text)) * scale.y;
  // Menu texts are drawn from their left end; the layout hangs the block from, centres it on or
  // stands it on the position.
  p.Left = at.x;
  p.Right = at.x + width;
  p.Top = at.y;
  // For a position at y 300 and a block 40 high, the top is 280 when centred, 260 when standing on
  // it and 300 otherwise.
  if (text.Layout == TGLTextLayout::Center) p.Top -= 0.5f * block;
  if (text.Layout == TGLTextLayout::Bottom) p.Top -= block;
  p.Bottom = p.Top + block;
  return p;
}

// Half of kMenuRimHeight is added above and below, and nothing at the sides. Halves are whole
// numbers, so a width of 201 gives a box 200 wide.
FrameBox FrameOf(const TMenu& menu) {
  const int hw = menu.DrawWidth / 2;
  const int hh = menu.DrawHeight / 2;
  const int rim = kMenuRimHeight / 2;
  return {menu.CenterX - hw, menu.CenterY - hh - rim, menu.CenterX + hw, menu.CenterY + hh + rim};
}

std::vector<std::string> LayoutProblems(MenuPages& pages, const WrittenTexts& written) {
  std::vector<std::string> problems;
  const ScreenMode screen = pages.ScreenSize();
  const bool czech = pages.ShownLanguage() == TLanguage::CZE;
  const Font& font = pages.Manager().MenuFont();
  const float scale = static_cast<float>(screen.Width) / static_cast<float>(kMenuDesignWidth);
  const float margin = 6.0f * scale;
  size_t kinds = 0;
  for (const auto& [key, texts] : written) kinds = std::max(kinds, texts.size());
  for (size_t k = 0; k < pages.Menus().size(); ++k) {
    const TMenu& m = pages.Show(static_cast<int>(k));
    const std::string where = MenuWho(k, m.Name) + " at " + std::to_string(screen.Width) + "x" +
                              std::to_string(screen.Height) + (czech ? " (CZE)" : " (ENG)");
    const FrameBox f = FrameOf(m);
    if (m.DrawWidth < kMenuRimHeight || m.DrawHeight < 0) problems.push_back(where + ": frame smaller than its corners");
    // Touching the screen's edge is allowed. A frame 900 wide centred at 400 runs from -50 to 850
    // and fails on a screen 800 wide.
    if (f.Left < 0 || f.Top < 0 || f.Right > screen.Width || f.Bottom > screen.Height) {
      problems.push_back(where + ": frame leaves the screen");
    }
    // The red skin's top edge carries a chequered strip that texts must stay below.
    const float topMargin = m.Layout == 1 ? 28.0f * scale : margin;
    // Round 0 shows the file's texts; round r the r-th kind of each written text (or its last).
    for (size_t round = 0; round <= kinds; ++round) {
      if (round > 0) {
        // With lists of one and two texts, round 1 writes the first of each, and round 2 the first
        // list's only text again and the second list's second. Each list needs at least one text,
        // because the index is a count minus one.
        for (const auto& [key, texts] : written) pages.Write(key, texts[std::min(round, texts.size()) - 1]);
      }
      struct Shown {
        std::string key;
        ItemPlace place;
        bool isWritten;
      };
      std::vector<Shown> shown;
      for (const TItem& item : m.Items) {
        const bool isWritten = round > 0 && written.count(item.Text) > 0;
        const ItemPlace p = PlaceOf(item, font);
        const std::string at = where + ", item \"" + item.Text + "\" showing \"" + p.Shown + "\"";
        // The file's texts are checked in the first round; the later ones add what the game writes.
        const bool report = round == 0 || isWritten;
        // This comes before the blank texts are skipped, so a selectable item with nothing to read
        // still has its hit rectangle checked.
        if (report && item.Selectable &&
            (p.Hit.left < 0 || p.Hit.top < 0 || p.Hit.right > screen.Width || p.Hit.bottom > screen.Height)) {
          problems.push_back(at + ": hit rectangle leaves the screen");
        }
        if (!p.Visible()) continue;
        // A wrapped line starts with its blank and all lines start at the left, which looks well
        // only for the long texts the game writes; a page's own texts keep to one line.
        const std::string& fileText = czech ? item.TextCZE : item.Text;
        // Wrapping puts \r into the shown text, so any difference from the file's text in the
        // shown language counts as a wrap.
        if (!isWritten && report && p.Shown != fileText) problems.push_back(at + ": wraps");
        if (report &&
            (p.Left < static_cast<float>(f.Left) + margin || p.Right > static_cast<float>(f.Right) - margin ||
             p.Top < static_cast<float>(f.Top) + topMargin || p.Bottom > static_cast<float>(f.Bottom) - margin)) {
          problems.push_back(at + ": text leaves its frame");
        }
        // Comparing with earlier items only takes each pair once. Boxes may share up to one pixel:
        // with q ending at 300, p starting at 299 passes and at 298.5 overlaps.
        for (const Shown& q : shown) {
          const bool overlap = p.Left < q.place.Right - 1 && q.place.Left < p.Right - 1 && p.Top < q.place.Bottom - 1 &&
                               q.place.Top < p.Bottom - 1;
          // After round 0 a pair matters if either text was written, so an unchanged "Lap:" is
          // still reported when a longer "Time:" reaches it.
          if (overlap && (report || q.isWritten)) problems.push_back(at + ": text runs into \"" + q.key + "\"");
        }
        shown.push_back({item.Text, p, isWritten});
      }
    }
  }
  return problems;
}

}  // namespace kvr::menucheck
