// kvrtool check-menu: reads a menu definition file as the game does at a screen size and reports
// every menu and item, or the first error with its file and line. With a language it also lays
// every menu out as the game shows it, so a tester outside the game knows where each text lies.
#include <cstdio>
#include <optional>

#include "checked_files.h"
#include "command_line.h"
#include "commands.h"
#include "json_writer.h"
#include "menu/menu_file.h"
#include "menu/menu_manager.h"
#include "platform/design_area.h"
#include "scene/objects.h"

namespace kvrtool {
namespace {

// Every menu of the file opened at once by the game's own menu manager in the screen's design
// area: the items' hit rectangles are where their texts are drawn on the screen in that language.
std::vector<kvr::TMenu> LaidOut(const std::string& file, const kvr::DesignArea& area, const std::string& language) {
  kvr::TGLDummyCube root;
  kvr::TMenuManager manager(root, "");
  manager.ScreenWidth = area.Width;
  manager.ScreenHeight = area.Height;
  manager.Language = language;
  manager.LoadMenus(file);
  for (int i = 0; i < static_cast<int>(manager.Menus.size()); ++i) manager.OpenMenu(i);
  std::vector<kvr::TMenu> menus = manager.Menus;
  for (kvr::TMenu& menu : menus) {
    for (kvr::TItem& item : menu.Items) {
      item.HitRect = {item.HitRect.left + area.Left, item.HitRect.top + area.Top, item.HitRect.right + area.Left,
                      item.HitRect.bottom + area.Top};
    }
  }
  return menus;
}

void WriteItem(const kvr::TItem& item, bool laidOut, JsonWriter& j) {
  j.BeginObject();
  j.Field("text", item.Text).Field("text_cze", item.TextCZE);
  j.Key("pos").BeginArray().Number(ShortestFloat(item.PosX)).Number(ShortestFloat(item.PosY)).EndArray();
  j.Field("font_scale", ShortestFloat(item.FontScale)).Field("align", static_cast<int>(item.Align));
  j.Field("selectable", item.Selectable).Field("self_destroy", item.SelfDestroy);
  j.Field("open_menu", item.OpenMenu).Field("answer", item.AnswerString);
  if (laidOut) {
    const kvr::TMenuRect& r = item.HitRect;
    j.Key("rect").BeginArray().Number(r.left).Number(r.top).Number(r.right).Number(r.bottom).EndArray();
  }
  j.EndObject();
}

}  // namespace

int CheckMenu(const std::vector<std::string>& args) {
  const CommandLine cl(args, {"width", "height", "language"});
  if (cl.Positional().size() != 1) throw UsageError("give exactly one menu file");
  const int width = cl.IntValue("width", 800, 1, 16384);
  const int height = cl.IntValue("height", 600, 1, 16384);
  const std::optional<std::string> language = cl.Value("language");
  if (language && *language != "ENG" && *language != "CZE") throw UsageError("--language is ENG or CZE");
  const std::string& file = cl.Positional()[0];
  RequireFile(file, "menu");
  const kvr::DesignArea area = kvr::DesignAreaOf(width, height);
  const std::vector<kvr::TMenu> menus =
      language ? LaidOut(file, area, *language) : kvr::ReadMenuFile(file, area.Width, area.Height);
  JsonWriter j;
  j.BeginObject().Key("menus").BeginArray();
  for (size_t i = 0; i < menus.size(); ++i) {
    const kvr::TMenu& m = menus[i];
    j.BeginObject().Field("index", static_cast<int>(i)).Field("name", m.Name);
    j.Field("layout", static_cast<int>(m.Layout)).Field("width", m.Width).Field("height", m.Height);
    j.Field("align", static_cast<int>(m.Align)).Field("self_destroy", ShortestFloat(m.SelfDestroy));
    j.Field("esc_index", m.EscIndex).Field("first_display", m.FirstDisplay);
    j.Key("items").BeginArray();
    for (const kvr::TItem& item : m.Items) WriteItem(item, language.has_value(), j);
    j.EndArray().EndObject();
  }
  j.EndArray().EndObject();
  std::printf("%s\n", j.Text().c_str());
  return kExitOk;
}

}  // namespace kvrtool
