// The menu manager's life, the opening and closing of menus, and the tick that turns the mouse,
// Esc and menu time into answers.
#include "menu/menu_manager.h"

#include <utility>

#include "menu/menu_file.h"
#include "scene/sprites.h"

namespace kvr {
namespace {

// The skins' picture suffixes: the frame pieces in TFramePiece order, then the plane.
constexpr const char* kPictureSuffixes[kFramePieceCount + 1] = {"TL", "TR", "BL", "BR", "T", "B", "Plane"};
constexpr const char* kPlaneSuffix = kPictureSuffixes[kFramePieceCount];

// Menu-seconds between accepted clicks. The single-precision timer is compared with the double
// 0.2, which its steps of 0.025 pass at the 8th (0.20000002).
constexpr double kClickInterval = 0.2;
constexpr float kLongestStep = 0.5f;  // a longer step is a stall, not menu time

std::string LayoutMaterialName(int layout, const char* suffix) {
  return "Layout" + std::to_string(layout) + suffix;
}

}  // namespace

TMenuManager::TMenuManager(TGLSceneObject& parent, const std::string& programFolder)
    : font_(FindFontFile(kMenuFontName, kMenuFontBold), kMenuFontSize) {
  auto* root = parent.AddNewChild<TGLDummyCube>();
  root->Name = "MenuManager";
  root_ = root;
  // The pictures are found beside the program whatever the current folder is; the renderer loads
  // each file once, the first time it is drawn.
  const std::string folder = programFolder.empty() || programFolder == "." ? "" : programFolder + "/";
  for (int n = 0; n < kMenuLayoutCount; ++n) {
    for (const char* suffix : kPictureSuffixes) {
      const std::string name = LayoutMaterialName(n, suffix);
      TGLMaterial* m = layouts_.Add(name);
      m->SetTextureFile(folder + "data/" + name + ".bmp");
      m->SetTextureEnabled(true);
      // Brightness is opacity: black parts of a skin let the scene through.
      m->SetImageAlpha(TGLTextureImageAlpha::Luminance);
      m->SetBlending(TBlendingMode::Transparency);
      m->SetTextureMode(TGLTextureMode::Replace);
      m->SetTextureWrap(false);
      m->SetLit(false);
      m->SetFogged(false);
    }
  }
}

TMenuManager::~TMenuManager() {
  CloseAllMenus();
  TGLDummyCube* root = root_.Get();
  if (root != nullptr && root->Parent() != nullptr) root->Parent()->DeleteChild(root);
}

void TMenuManager::LoadMenus(const std::string& fileName) {
  std::vector<TMenu> loaded = ReadMenuFile(fileName, ScreenWidth, ScreenHeight);
  CloseAllMenus();
  Menus = std::move(loaded);
  for (int i = 0; i < static_cast<int>(Menus.size()); ++i) {
    if (Menus[static_cast<size_t>(i)].FirstDisplay) OpenMenu(i);
  }
}

void TMenuManager::OpenMenu(int index) {
  if (!IsMenu(index) || !root_) return;
  TMenu& menu = Menus[static_cast<size_t>(index)];
  if (!menu.Closed) return;

  // Sprites are drawn in tree order: the backdrop first, then the frame over it.
  if (menu.Layout < kMenuLayoutCount && kMenuBackdropOpacity[menu.Layout] > 0.0f) {
    auto* backdrop = root_->AddNewChild<TGLHUDSprite>();
    backdrop->Name = "Backdrop";
    // Black, as opaque as the skin asks.
    backdrop->Material.SetDiffuseColor({0.0f, 0.0f, 0.0f, 1.0f});
    backdrop->Material.SetBlending(TBlendingMode::Transparency);
    backdrop->Material.SetLit(false);
    backdrop->Material.SetFogged(false);
    backdrop->AlphaChannel = kMenuBackdropOpacity[menu.Layout];
    menu.Backdrop = backdrop;
  }
  auto* plane = root_->AddNewChild<TGLHUDSprite>();
  plane->Name = menu.Name;
  plane->Width = 4.0f;
  plane->Height = 4.0f;
  plane->MaterialLibrary = &layouts_;
  plane->LibMaterialName = LayoutMaterialName(menu.Layout, kPlaneSuffix);
  menu.Plane = plane;
  for (int p = 0; p < kFramePieceCount; ++p) {
    auto* piece = plane->AddNewChild<TGLHUDSprite>();
    piece->Name = kPictureSuffixes[p];
    const bool edge = p == fpT || p == fpB;
    piece->Width = edge ? 4.0f : 32.0f;
    piece->Height = 32.0f;
    piece->MaterialLibrary = &layouts_;
    piece->LibMaterialName = LayoutMaterialName(menu.Layout, kPictureSuffixes[p]);
    menu.FramePieces[static_cast<size_t>(p)] = piece;
  }

  auto* textRoot = root_->AddNewChild<TGLDummyCube>();
  textRoot->Name = "TextRoot";
  menu.TextRoot = textRoot;
  for (TItem& item : menu.Items) {
    auto* text = textRoot->AddNewChild<TGLHUDText>();
    text->FontName = kMenuFontName;
    text->FontSize = kMenuFontSize;
    text->Bold = kMenuFontBold;
    text->SetScale(item.FontScale, item.FontScale, item.FontScale);
    if (item.Selectable) text->ModulateColor = kSelectableTextColour;
    item.HudText = text;
    item.GameText.reset();
  }

  menu.SelfDestroyLeft = menu.SelfDestroy;
  menu.Closed = false;
  LayoutMenu(index);
  CurrentMenu = menu.Name;
}

void TMenuManager::CloseMenu(int index) {
  if (!IsMenu(index)) return;
  TMenu& menu = Menus[static_cast<size_t>(index)];
  if (menu.Closed) return;
  // The references are null already when the parent freed the whole tree.
  if (menu.TextRoot) menu.TextRoot->Parent()->DeleteChild(menu.TextRoot.Get());
  if (menu.Plane) menu.Plane->Parent()->DeleteChild(menu.Plane.Get());
  if (menu.Backdrop) menu.Backdrop->Parent()->DeleteChild(menu.Backdrop.Get());
  menu.Closed = true;
}

void TMenuManager::SetMenuShown(int index, bool shown) {
  if (!IsMenu(index)) return;
  TMenu& menu = Menus[static_cast<size_t>(index)];
  if (menu.TextRoot) menu.TextRoot->Visible = shown;
  if (menu.Plane) menu.Plane->Visible = shown;
  if (menu.Backdrop) menu.Backdrop->Visible = shown;
}

void TMenuManager::ResizeScreen(int32_t width, int32_t height) {
  ScreenWidth = width;
  ScreenHeight = height;
  for (int i = 0; i < static_cast<int>(Menus.size()); ++i) {
    TMenu& menu = Menus[static_cast<size_t>(i)];
    menu.Width = ScaledMenuSize(menu.FileWidth, width, kMenuDesignWidth);
    menu.Height = ScaledMenuSize(menu.FileHeight, height, kMenuDesignHeight);
    if (menu.Closed) continue;
    LayoutMenu(i);
    for (TItem& item : menu.Items) {
      if (item.GameText) ShowGameText(menu, item);
    }
  }
}

void TMenuManager::CloseAllMenus() {
  for (int i = 0; i < static_cast<int>(Menus.size()); ++i) CloseMenu(i);
}

int TMenuManager::FindMenu(const std::string& name) const {
  int found = -1;
  for (size_t i = 0; i < Menus.size(); ++i) {
    if (Menus[i].Name == name) found = static_cast<int>(i);
  }
  return found;
}

void TMenuManager::GetOpenMenuName(std::string& name) const {
  for (const TMenu& menu : Menus) {
    if (!menu.Closed) name = menu.Name;
  }
}

std::string TMenuManager::UpdateMenus(int x, int y, bool mouseDown, bool esc, float dt) {
  std::string answer;
  if (!(dt <= kLongestStep)) return answer;  // NaN is a stall too
  if (ClickTimer < kClickInterval) ClickTimer += dt;
  for (int i = 0; i < static_cast<int>(Menus.size()); ++i) {
    TMenu& menu = Menus[static_cast<size_t>(i)];
    if (menu.Closed) continue;
    if (menu.SelfDestroyLeft > 0.0f) menu.SelfDestroyLeft -= dt;
    // After a click or a close x and y are -1, so nothing later in this pass is hit; a menu
    // opened here with a higher index is still examined for Esc and its time.
    for (size_t k = 0; k < menu.Items.size(); ++k) {
      const TItem& item = menu.Items[k];
      const TMenuRect& r = item.HitRect;
      if (!item.Selectable || !(r.left < x && x < r.right && r.top < y && y < r.bottom)) continue;
      answer = kAnswerSelected;
      if (mouseDown && ClickTimer > kClickInterval) {
        ClickTimer = 0.0f;
        if (!item.AnswerString.empty()) answer = item.AnswerString;
        if (item.OpenMenu > -1) OpenMenu(item.OpenMenu);
        if (item.SelfDestroy) CloseMenu(i);
        x = -1;
        y = -1;
      }
    }
    if ((esc && menu.EscIndex != -1) || (menu.SelfDestroyLeft < 0.0f && menu.SelfDestroy > 0.0f)) {
      menu.SelfDestroyLeft = menu.SelfDestroy;
      if (menu.EscIndex != -1) OpenMenu(menu.EscIndex);
      CloseMenu(i);
      x = -1;
      y = -1;
    }
  }
  return answer;
}

}  // namespace kvr
