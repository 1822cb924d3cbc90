// kvrtool: a command-line tool for track makers, packagers and CI. Checks print JSON on
// stdout and exit 0 when the file loads, or print "file:line: reason" on stderr and exit 1;
// a wrong command line exits 2.
#include <cstdio>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "checked_files.h"
#include "command_line.h"
#include "commands.h"
#include "platform/load_error.h"

namespace kvrtool {
namespace {

// One row ties a subcommand's name to its help text and its function. The help and the dispatch in
// main both read these rows, so a new subcommand needs a row here to be listed and run.
struct Subcommand {
  const char* name;
  // Written without the program's name, because both places that print it put their own text in
  // front.
  const char* usage;
  const char* summary;
  // Receives the arguments after the subcommand's name and returns the process's exit code.
  std::function<int(const std::vector<std::string>&)> run;
};

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. The order of its rows is the order of the help.
const std::vector<Subcommand>& Subcommands() {
  static const std::vector<Subcommand> table = {
      {"check-track", "check-track FILE [--detail PRESET] [--game-folder DIR]",
       "load a track as the game does and report it, with its warnings, as JSON", CheckTrack},
      {"check-replay", "check-replay FILE [--game-folder DIR]",
       "read a replay file and report its cars as JSON",
       CheckReplay},
      {"check-menu", "check-menu FILE [--width W --height H]",
       "read a menu file at a screen size (800 x 600) and report its menus as JSON", CheckMenu},
      {"check-views", "check-views FILE [--menu FILE] [--game-folder DIR]",
       "whether each camera view and checkpoint camera point of a track sees its subject, at\n"
       "      every screen size, clear of the frames of the menu file's pages over it, as JSON",
       CheckViews},
      {"check-save", "check-save FILE [--game-folder DIR]",
       "read a career save with its game folder's car list and settings and report the career\n"
       "      as JSON",
       CheckSave},
      {"make-track", "make-track DESCRIPTION.track [--out FOLDER]",
       "build a whole track from its description into the player's tracks folder (or FOLDER)\n"
       "      and report it as JSON; a bad description writes nothing",
       MakeTrack},
      {"render",
       "render --track NAME --out FILE.png [--view VIEW_START] [--size 800x600]\n"
       "    [--detail PRESET] [--cars N] [--frames K] [--game-folder DIR]",
       "draw a view of a track offscreen into a PNG (--frames: frame cost as JSON)", RenderView},
      {"race",
       "race --track NAME [--laps N] [--cars K] [--player] [--players 2] [--difficulty D] [--seconds S]\n"
       "    [--dt D] [--seed N] [--replay-out FILE] [--render WxH [--detail PRESET] [--shots DIR] [--fragments]]\n"
       "    [--game-folder DIR] [--spectate | --attract]",
       "a headless race of computer cars, or of the player's car driven by a test driver\n"
       "      against them, reported as JSON with each car's place; --spectate adds the share\n"
       "      of frames in which the TV camera's car is seen, --attract (an endless race filmed\n"
       "      from the title screen's random views) that in which some car is; --shots keeps a\n"
       "      PNG every 2 s, --fragments each frame's fragments by kind; --players 2 races a second\n"
       "      player's car, driven on the second key set by a second test driver, beside the first", Race},
  };
  return table;
}

// The caller picks the stream: stdout when help was asked for, stderr when it stands in for an
// error.
void PrintHelp(std::FILE* out) {
  std::fprintf(out,
               "kvrtool: checks KVR's data files, makes tracks, runs headless races and renders views.\n\n"
               "usage: kvrtool <subcommand> [arguments]\n\nsubcommands:\n");
  // The summary's first line is indented six spaces here, while its later lines carry their own
  // six spaces in the table; change both together.
  for (const auto& c : Subcommands()) std::fprintf(out, "  %s\n      %s\n", c.usage, c.summary);
  std::fprintf(out, "  --help\n      show this list\n");
  std::fprintf(out,
               "\nA check prints JSON on stdout and exits 0 when the file loads, or prints\n"
               "\"file:line: reason\" on stderr and exits 1. A wrong command line exits 2.\n");
}

}  // namespace
}  // namespace kvrtool

// Picks the row whose name is the first argument, runs it and turns whatever it throws into a
// message and an exit code, so subcommands can simply throw.
int main(int argc, char** argv) {
  using namespace kvrtool;
  std::vector<std::string> args(argv + 1, argv + argc);
  // Tested first because the lines below read args[0].
  if (args.empty()) {
    PrintHelp(stderr);
    return kExitUsage;
  }
  // Matched before the table, and anything after the help word is ignored.
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    PrintHelp(stdout);
    return kExitOk;
  }
  for (const auto& c : Subcommands()) {
    // args[0] is a std::string, so this compares the text and not the pointers.
    if (args[0] != c.name) continue;
    // Handlers are tried in order, so std::exception has to stay last. UsageError and
    // CommandFailed derive from it, and placed first it would take them too, making a wrong
    // command line exit 1 instead of 2.
    try {
      // The name itself is left out: "race" alone passes an empty list.
      return c.run(std::vector<std::string>(args.begin() + 1, args.end()));
    } catch (const UsageError& e) {
      // For example, make-track with no file prints "kvrtool make-track: give exactly one track
      // description", then its usage line, and exits 2.
      std::fprintf(stderr, "kvrtool %s: %s\nusage: kvrtool %s\n", c.name, e.what(), c.usage);
      return kExitUsage;
    } catch (const kvr::LoadError& e) {
      // "file:line: reason", as the game reports it.
      std::fprintf(stderr, "%s\n", e.what());
      return kExitFailed;
    } catch (const CommandFailed& e) {
      // No subcommand name in front: the messages from checked_files.cpp already begin with the
      // file or folder concerned.
      std::fprintf(stderr, "%s\n", e.what());
      return kExitFailed;
    } catch (const std::exception& e) {
      // Anything else that stopped the run (a folder that cannot be made, the renderer, the file
      // system), said by the subcommand it stopped.
      std::fprintf(stderr, "kvrtool %s: %s\n", c.name, e.what());
      return kExitFailed;
    }
  }
  // Reached only when no row matched, since a matching row returns from the try or from one of its
  // handlers.
  std::fprintf(stderr, "kvrtool: unknown subcommand \"%s\" (kvrtool --help lists them)\n",
               args[0].c_str());
  return kExitUsage;
}
