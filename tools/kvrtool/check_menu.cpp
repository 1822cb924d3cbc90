// kvrtool check-menu: reads a menu definition file as the game does at a screen size and reports
// every menu and item, or the first error with its file and line.
#include <cstdio>

#include "command_line.h"
#include "commands.h"
#include "json_writer.h"
#include "menu/menu_file.h"
#include "platform/load_error.h"

namespace kvrtool {
namespace {

void WriteItem(const kvr::TItem& item, JsonWriter& j) {
  j.BeginObject();
  j.Field("text", item.Text).Field("text_cze", item.TextCZE);
  j.Key("pos").BeginArray().Number(ShortestFloat(item.PosX)).Number(ShortestFloat(item.PosY)).EndArray();
  j.Field("font_scale", ShortestFloat(item.FontScale)).Field("align", static_cast<int>(item.Align));
  j.Field("selectable", item.Selectable).Field("self_destroy", item.SelfDestroy);
  j.Field("open_menu", item.OpenMenu).Field("answer", item.AnswerString);
  j.EndObject();
}

}  // namespace

int CheckMenu(const std::vector<std::string>& args) {
  const CommandLine cl(args, {"width", "height"});
  if (cl.Positional().size() != 1) throw UsageError("give exactly one menu file");
  const int width = cl.IntValue("width", 800, 1, 16384);
  const int height = cl.IntValue("height", 600, 1, 16384);
  try {
    const std::vector<kvr::TMenu> menus = kvr::ReadMenuFile(cl.Positional()[0], width, height);
    JsonWriter j;
    j.BeginObject().Key("menus").BeginArray();
    for (size_t i = 0; i < menus.size(); ++i) {
      const kvr::TMenu& m = menus[i];
      j.BeginObject().Field("index", static_cast<int>(i)).Field("name", m.Name);
      j.Field("layout", static_cast<int>(m.Layout)).Field("width", m.Width).Field("height", m.Height);
      j.Field("align", static_cast<int>(m.Align)).Field("self_destroy", ShortestFloat(m.SelfDestroy));
      j.Field("esc_index", m.EscIndex).Field("first_display", m.FirstDisplay);
      j.Key("items").BeginArray();
      for (const kvr::TItem& item : m.Items) WriteItem(item, j);
      j.EndArray().EndObject();
    }
    j.EndArray().EndObject();
    std::printf("%s\n", j.Text().c_str());
    return kExitOk;
  } catch (const kvr::LoadError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return kExitFailed;
  }
}

}  // namespace kvrtool
