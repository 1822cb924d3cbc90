// kvrtool as track makers run it: exit codes, JSON on stdout, "file:line: reason" on stderr.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/image.h"
#include "platform/load_error.h"
#include "support/game_folder.h"
#include "support/race_fixture.h"
#include "support/kvrtool_run.h"

namespace kvr {
namespace {

using test::Kvrtool;
using test::ToolRun;

// Exit code 2 means that the command line itself is wrong: no subcommand, an unknown one, a
// missing argument, a bad option value or an unknown option. The other tests expect 1 when the
// command is well formed but the file or the run fails.
TEST(Kvrtool, HelpListsTheSubcommandsAndUsageErrorsExitTwo) {
  test::TempDir scratch;
  const ToolRun help = Kvrtool("--help", scratch);
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("check-track"), std::string::npos);
  EXPECT_EQ(Kvrtool("", scratch).exitCode, 2);
  EXPECT_EQ(Kvrtool("fly-to-the-moon", scratch).exitCode, 2);
  EXPECT_EQ(Kvrtool("check-track", scratch).exitCode, 2);
  EXPECT_EQ(Kvrtool("check-track a.trk --detail Ultra", scratch).exitCode, 2);
  // Custom is a valid preset name. The test never writes a.trk, so it cannot ask for success, only
  // that the failure is not a usage error.
  EXPECT_NE(Kvrtool("check-track a.trk --detail Custom", scratch).exitCode, 2);
  EXPECT_EQ(Kvrtool("check-track a.trk --speed 3", scratch).exitCode, 2);
}

TEST(Kvrtool, CheckTrackReportsTheLevelAsJson) {
  test::GameFolder folder;
  folder.WriteModel("tracks/Rock.3ds", test::BoxModel({2, 2, 2}));
  folder.WritePicture("tracks/rock.jpg", 8, 8);
  // The track mixes the cases the report has to translate: a decimal comma that must come out as
  // 0.5, a fog red of 255 that must come out as 1, and flag lists closed by an empty line.
  const std::string track = folder.WriteTrack(
      "hills", {"TRACK_NAME", "Hills", "SLIDE_FACTOR", "0,5", "FOG_RED", "255",
                "OBJECT", "Rock", "rock.jpg", "IS_MASTER", "HIGH_DETAIL", "OPAQUE", "",
                "PROXY", "R1", "Rock", "1", "1", "1", "5", "0", "5", "90", "",
                "CHECKPOINT", "C1", "10", "4", "2", "100", "2", "150", "0", "6", "3", "0",
                "AI_CAN_GO_NITRO",
                "NITRO", "B1", "1", "1", "1", "7", "0", "7", "0", "4"});
  const ToolRun all = Kvrtool("check-track " + track, folder);
  ASSERT_EQ(all.exitCode, 0) << all.err;
  // Each fragment is searched for on its own, so their order in the output is free, but the fields
  // inside one fragment must follow each other exactly. The two master_meshes names are not in the
  // track above, so the report must supply them itself.
  for (const char* expected :
       {"\"track_name\":\"Hills\"", "\"slide_factor\":0.5", "\"fog\":[1,",
        "\"objects\":[{\"name\":\"Rock\",\"texture\":\"rock.jpg\",\"is_master\":true,"
        "\"high_detail\":true,\"opaque\":true,\"animated\":false,\"looped\":false,\"frames\":0}]",
        "\"proxies\":[{\"name\":\"R1\",\"master\":\"Rock\"", "\"ai_nitro\":true",
        "\"respawn\":4", "\"master_meshes\":[\"M02550Tarvina\",\"M000TarvinaB\"]"}) {
    EXPECT_NE(all.out.find(expected), std::string::npos) << expected << "\n" << all.out;
  }
  // At the lowest detail the HIGH_DETAIL object is skipped and its proxy has no master.
  folder.WriteConfig("[Lowest]\r\nDetailObjects=0\r\n");
  // The track is unchanged; only the preset differs from the run above. The proxy must stay in the
  // report with a null master, not disappear along with its object.
  const ToolRun lowest = Kvrtool("check-track " + track + " --detail Lowest", folder);
  ASSERT_EQ(lowest.exitCode, 0) << lowest.err;
  EXPECT_NE(lowest.out.find("\"objects\":[]"), std::string::npos);
  EXPECT_NE(lowest.out.find("\"master\":null"), std::string::npos);
}

TEST(Kvrtool, CheckTrackNamesTheFileAndLineOfAnError) {
  test::GameFolder folder;
  const std::string track =
      folder.WriteTrack("broken", {"TRACK_NAME", "B", "FOG_RED", "lots"});
  const ToolRun run = Kvrtool("check-track " + track, folder);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, track + ":3: FOG_RED: value line 1 \"lots\" is not a whole number\n");
  // A failed check prints no JSON at all, so a script reading stdout never gets half a report.
  EXPECT_EQ(run.out, "");
  const ToolRun missing = Kvrtool("check-track " + folder.File("tracks/none.trk"), folder);
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("none.trk: the track file does not exist"), std::string::npos);
}

TEST(Kvrtool, CheckTrackListsWarningsInTheJsonAndOnStderr) {
  test::GameFolder folder;
  const std::string track =
      folder.WriteTrack("spelt", {"TRACK_NAME", "Spelt", "GROUND_FILE", "grund.3ds"});
  // The same text is expected in the JSON and on stderr. It goes into the JSON fragment unescaped,
  // so the wording and the folder's path must hold no quotes or backslashes.
  const std::string warning = track + ":3: GROUND_FILE: model " +
                              folder.File("tracks/grund.3ds") + " is missing; no ground";
  const ToolRun run = Kvrtool("check-track " + track, folder);
  // A missing ground model is only a warning, so the check still succeeds.
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("\"warnings\":[\"" + warning + "\"]"), std::string::npos) << run.out;
  EXPECT_EQ(run.err, warning + "\n");

  // Warnings before an error are shown too, the error last.
  const std::string map = folder.Write("tracks/map.bmp", "not a picture");
  // The expected reason is taken from the image loader itself, so this test follows its wording
  // and checks only that the tool passes it on behind the file and line.
  std::string mapError;
  try {
    LoadImage(map);
  } catch (const LoadError& e) {
    mapError = e.what();
  }
  const std::string broken =
      folder.WriteTrack("broken", {"GROUND_FILE", "grund.3ds", "TRACK_MAP", "map.bmp"});
  const ToolRun failed = Kvrtool("check-track " + broken, folder);
  EXPECT_EQ(failed.exitCode, 1);
  // The warning has no JSON to appear in here, because the error suppresses the report; stderr is
  // the only place left for it.
  EXPECT_EQ(failed.out, "");
  EXPECT_EQ(failed.err, broken + ":1: GROUND_FILE: model " + folder.File("tracks/grund.3ds") +
                            " is missing; no ground\n" + broken + ":3: TRACK_MAP: " + mapError +
                            "\n");
}

TEST(Kvrtool, CheckTrackDecidesEverySwitchBeforeTheEngineIsBuilt) {
  // The configured level has effects; the preset asked for decides, Custom included.
  test::GameFolder folder(
      "[General]\r\nSoundVolume=0\r\nLevelOfDetail=Medium\r\n[Medium]\r\nPFX=1\r\n"
      "[Lowest]\r\nPFX=0\r\n[Custom]\r\nPFX=1\r\nSkyBox=1\r\n");
  const std::string track = folder.WriteTrack("plain", {"TRACK_NAME", "Plain"});
  // The folder is configured for Medium with effects on. Lowest must still report pfx false, which
  // shows that the preset on the command line wins over the configured one. Switches that a
  // preset's section does not mention are expected as false or 0, so for Custom only sky_box and
  // pfx are on.
  const struct {
    const char* detail;
    const char* switches;
  } cases[] = {
      {"Lowest",
       "\"switches\":{\"detail_objects\":false,\"sky_box\":false,\"reflections\":0,"
       "\"animated_water\":false,\"animated_objects\":false,\"pfx\":false}"},
      {"Custom",
       "\"switches\":{\"detail_objects\":false,\"sky_box\":true,\"reflections\":0,"
       "\"animated_water\":false,\"animated_objects\":false,\"pfx\":true}"},
  };
  for (const auto& c : cases) {
    const ToolRun run = Kvrtool("check-track " + track + " --detail " + c.detail, folder);
    ASSERT_EQ(run.exitCode, 0) << c.detail << ": " << run.err;
    EXPECT_NE(run.out.find(c.switches), std::string::npos) << c.detail << ": " << run.out;
  }
}

TEST(Kvrtool, CheckTrackSaysWhenATrackIsOutsideAGameFolder) {
  test::GameFolder folder;
  // The file is a valid track in the root of a game folder, one level above tracks. Only its place
  // is wrong, which the run with --game-folder below confirms by accepting the same file.
  const std::string loose = folder.Write("loose.trk", "TRACK_NAME\r\nLoose\r\n");
  const ToolRun outside = Kvrtool("check-track " + loose, folder);
  EXPECT_EQ(outside.exitCode, 1);
  EXPECT_EQ(outside.err, loose +
                             ": the track is not in the tracks folder of a game folder; name the "
                             "game folder with --game-folder DIR\n");
  EXPECT_EQ(Kvrtool("check-track " + loose + " --game-folder " + folder.Path().string(), folder)
                .exitCode,
            0);

  // This folder has tracks but no data, so the game folder can be derived from the track's path
  // and is then refused. The message names the folder, not the track.
  test::TempDir bare;
  const std::string track = bare.Write("tracks/t.trk", "TRACK_NAME\r\nT\r\n");
  const ToolRun noData = Kvrtool("check-track " + track, bare);
  EXPECT_EQ(noData.exitCode, 1);
  EXPECT_EQ(noData.err, bare.Path().string() + ": not a game folder: it has no data folder\n");
}

TEST(Kvrtool, CheckMenuReportsEveryMenuAndItemScaledToTheScreen) {
  test::TempDir scratch;
  const std::string sample = std::string(KVR_MENU_FIXTURES) + "/sample_menus.xml";
  // The design size is 800 x 600, so this screen scales by 1024 / 800 = 1.28 both ways: the Main
  // page of 400 x 300 becomes 512 x 384. Positions and font scales are not multiplied.
  const ToolRun scaled = Kvrtool("check-menu " + sample + " --width 1024 --height 768", scratch);
  ASSERT_EQ(scaled.exitCode, 0) << scaled.err;
  for (const char* expected :
       {"{\"menus\":[{\"index\":0,\"name\":\"Main\",\"layout\":0,\"width\":512,\"height\":384,"
        "\"align\":48,\"self_destroy\":-1,\"esc_index\":-1,\"first_display\":true,\"items\":[",
        "{\"text\":\"Quick race\",\"text_cze\":\"Rychl\xC3\xBD z\xC3\xA1vod\",\"pos\":[0,-0.1],"
        "\"font_scale\":1.5,\"align\":48,\"selectable\":true,\"self_destroy\":false,\"open_menu\":-1,"
        "\"answer\":\"Aquickrace\"}",
        "\"self_destroy\":true,\"open_menu\":1,",
        "{\"index\":2,\"name\":\"Notice\",\"layout\":2,\"width\":307,\"height\":143,\"align\":5,"
        "\"self_destroy\":2.5,"}) {
    EXPECT_NE(scaled.out.find(expected), std::string::npos) << expected << "\n" << scaled.out;
  }
  // Without a screen size the page keeps the numbers of its design, 400 x 300.
  const ToolRun designed = Kvrtool("check-menu " + sample, scratch);
  ASSERT_EQ(designed.exitCode, 0) << designed.err;
  EXPECT_NE(designed.out.find("\"name\":\"Main\",\"layout\":0,\"width\":400,\"height\":300,"),
            std::string::npos)
      << designed.out;
}

TEST(Kvrtool, CheckMenuWithALanguageGivesEachItemWhereTheGameDrawsIt) {
  test::TempDir scratch;
  const std::string sample = std::string(KVR_MENU_FIXTURES) + "/sample_menus.xml";
  const ToolRun english = Kvrtool("check-menu " + sample + " --language ENG", scratch);
  const ToolRun czech = Kvrtool("check-menu " + sample + " --language CZE", scratch);
  ASSERT_EQ(english.exitCode, 0) << english.err;
  ASSERT_EQ(czech.exitCode, 0) << czech.err;
  // "Quick race" and "Rychlý závod" are centred on the same point but differ in width.
  const auto rectOf = [](const std::string& out) {
    const size_t item = out.find("\"answer\":\"Aquickrace\"");
    const size_t rect = out.find("\"rect\":[", item);
    return out.substr(rect, out.find(']', rect) - rect + 1);
  };
  EXPECT_NE(rectOf(english.out), rectOf(czech.out));
  // Rectangles depend on the width of the text, so without a language the report must leave them
  // out.
  EXPECT_EQ(Kvrtool("check-menu " + sample, scratch).out.find("\"rect\""), std::string::npos);
  EXPECT_EQ(Kvrtool("check-menu " + sample + " --language DE", scratch).exitCode, 2);
}

TEST(Kvrtool, CheckMenuNamesTheFileLineAndMenuOfAnError) {
  test::TempDir scratch;
  const std::string broken = scratch.Write(
      "broken.xml",
      "<menus>\n"
      "<menu Name=\"Only\" Layout=\"0\" Width=\"400\" Height=\"300\" maLeft=\"0\" maRight=\"0\" "
      "maTop=\"0\" maBottom=\"0\" maVertCenter=\"1\" maHorizCenter=\"1\" maVertStretch=\"0\" "
      "maHorizStretch=\"0\" EscIndex=\"1\" FirstDisplay=\"1\"/>\n"
      "</menus>\n");
  const ToolRun run = Kvrtool("check-menu " + broken, scratch);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, broken + ":2: menu 0 \"Only\": EscIndex 1 is not -1 or a menu index (0 .. 0)\n");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(Kvrtool("check-menu", scratch).exitCode, 2);
  // The file is broken as well, which alone would give 1. Getting 2 shows that a bad option value
  // takes precedence over the file's own error.
  EXPECT_EQ(Kvrtool("check-menu " + broken + " --width 0", scratch).exitCode, 2);
  EXPECT_EQ(Kvrtool("check-menu " + broken + " --height tall", scratch).exitCode, 2);
}

// A save of the one-car game folder: "\xE9" is é and "\xFA" ú in Windows-1250.
std::string SaveOfTester(const std::string& credits) {
  std::string save = "KVR game save file format by Vorkanest, 2006\r\nCURRENT_CAR\r\n0\r\nCREDITS\r\n" + credits +
                     "\r\nPLAYER_NAME\r\nJAN\r\nLAST_CHAMP\r\n0\r\nLAST_TRACK\r\n1\r\n"
                     "CAR\r\nTester\r\nAVAILABLE\r\n";
  // Eleven values whose meaning depends on their order alone: three for the hood colour, six
  // upgrades from acceleration to nitro, then the nitro bottles held and the most allowed. The
  // first is written with a decimal comma and the others with a point, so both forms are read.
  for (const char* value : {"0,5", "0.25", "1", "1.03299999237061", "1", "1", "1", "1", "1.5", "3", "5"}) {
    save += std::string("KEY\r\n") + value + "\r\n";
  }
  // The literals are split after \xDA because a hex escape takes every hex digit that follows, and
  // the d of the next letters would be read as part of it. The same holds for \xFA below.
  save += "FLAG\r\nAlvaria.bmp\r\nCHAMPIONATE\r\nValley\r\n\xDA" "dol\xED\r\n";
  // The race's values are ones the report has to convert: OPEN -1 becomes true, 0:01:30 becomes 90
  // seconds and 1,25 becomes 1.25.
  save += "RACE\r\nOPEN\r\n-1\r\nTRACK\r\nGreen Valley\r\nZelen\xE9 \xFA" "dol\xED\r\nTRACK_MENU\r\nChampionship\r\n"
          "OPPONENTS\r\n5\r\nPLACE_TO_WIN\r\n3\r\nNITROS_TO_COLLECT\r\n0\r\nTIME_TO_BEAT\r\n0:01:30\r\n"
          "NUMBER_OF_LAPS\r\n3\r\nTRACK_DESCRIPTION\r\nThree laps.\r\nT\xF8i kola.\r\nDIFFICULTY_FACTOR\r\n1,25\r\n";
  return save;
}

// A showroom of one car on start point 0 and the view that looks at it from 12 units in front.
std::string ShowroomTrack(const test::GameFolder& folder, const std::string& name,
                          std::initializer_list<std::string> extra, const char* target = "0") {
  std::vector<std::string> lines = {"TRACK_NAME", "Showroom", "START_POINT", "S1", "0", "0", "0", "0",
                                    "VIEW_POSITION", "VIEW_CAR_1", "0", "2", "12", "VIEW_CAR_1_AT", "0", "0,7",
                                    target};
  // Extra records go behind the view, so they cannot move its line number.
  lines.insert(lines.end(), extra.begin(), extra.end());
  const std::string file = folder.File("tracks/" + name + ".trk");
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  folder.Write("tracks/" + name + ".trk", text);
  return file;
}

// One page, the garage's, whose frame stands over the middle of the screen, and a page it opens
// that stands over the left: that one keeps the garage's view.
std::string Page(const char* name, const char* horizontal, const char* opens) {
  // Two values of horizontal mean something: "left" sets maLeft and "middle" sets maHorizCenter;
  // with another value neither is set. They are compared as std::string because == on two char
  // pointers would compare addresses. The value of opens is the index of a page in the file, so
  // the order in which pages are joined matters.
  return std::string("<menu Name=\"") + name +
         "\" Layout=\"0\" Width=\"120\" Height=\"80\" Top=\"0\" Bottom=\"1\" Left=\"0\" Right=\"1\" "
         "maLeft=\"" + (std::string(horizontal) == "left" ? "True" : "False") +
         "\" maRight=\"False\" maTop=\"False\" maBottom=\"False\" maVertCenter=\"True\" maHorizCenter=\"" +
         (std::string(horizontal) == "middle" ? "True" : "False") +
         "\" maVertStretch=\"False\" maHorizStretch=\"False\" SelfDestroy=\"-1\" EscIndex=\"-1\" "
         "FirstDisplay=\"False\">\n"
         "<item Text=\"Go\" TextCZE=\"Go\" PosX=\"0\" PosY=\"0\" FontScale=\"1\" maTop=\"False\" maBottom=\"False\" "
         "maVertCenter=\"True\" maLeft=\"False\" maRight=\"False\" maHorizCenter=\"True\" Selectable=\"True\" "
         "SelfDestroy=\"True\" OpenMenu=\"" + opens + "\" AnswerString=\"\"/>\n</menu>\n";
}

// The garage's page, whose frame stands over the middle of the screen, and a page it opens that
// stands at the left: that one keeps the garage's view.
const std::string kGaragePages =
    "<menus>\n" + Page("Garage", "middle", "1") + Page("Garage2", "left", "0") + "</menus>\n";

TEST(Kvrtool, CheckViewsSaysWhatHidesOrCoversAViewsSubject) {
  // The camera stands at z = 12 and looks at the car at z = 0. A box at z = 6 comes between them,
  // and a box at z = 12 encloses the camera and hides the car too, so two faults are due. With the
  // target at z = 24 the camera looks the other way. Scenery faults are expected once, while those
  // that depend on the picture are expected for each of the four screen sizes.
  const struct {
    const char* name;
    std::initializer_list<std::string> extra;  // records after the view
    const char* target;                        // the view target's z
    bool withMenu;
    std::vector<std::string> faults;  // after "<file>:10: VIEW_CAR_1: "
  } cases[] = {
      {"clear", {}, "0", false, {}},
      {"wall", {"COLL_BOX", "Wall", "6", "4", "1", "0", "1", "6", "0"}, "0", false,
       {"the parked car is hidden by solid scenery"}},
      {"camera_in_wall", {"COLL_BOX", "Wall", "2", "6", "2", "0", "1", "12", "0"}, "0", false,
       {"the camera stands inside solid scenery", "the parked car is hidden by solid scenery"}},
      {"looking_away", {}, "24", false,
       {"the parked car is behind the camera at 800x600", "the parked car is behind the camera at 1024x768",
        "the parked car is behind the camera at 1280x1024", "the parked car is behind the camera at 1600x1200"}},
      {"covered", {}, "0", true,
       {"the frame of the page \"Garage\" covers the parked car at 800x600",
        "the frame of the page \"Garage\" covers the parked car at 1024x768",
        "the frame of the page \"Garage\" covers the parked car at 1280x1024",
        "the frame of the page \"Garage\" covers the parked car at 1600x1200"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::GameFolder folder;
    const std::string track = ShowroomTrack(folder, c.name, c.extra, c.target);
    // The pages are written in every case but passed to the tool only when withMenu is set, so the
    // other cases must give no page faults although the file lies beside the track.
    const std::string menu = folder.Write("tracks/garage.xml", kGaragePages);
    const ToolRun run = Kvrtool("check-views " + track + (c.withMenu ? " --menu " + menu : ""), folder);
    std::string expected;
    // Stderr is compared whole, so the faults must come in the listed order and with nothing in
    // between.
    for (const std::string& f : c.faults) expected += track + ":9: VIEW_CAR_1: " + f + "\n";
    EXPECT_EQ(run.err, expected);
    EXPECT_EQ(run.exitCode, c.faults.empty() ? 0 : 1);
    // The report is printed even when faults were found and the exit code is 1, unlike a file that
    // cannot be read, which leaves stdout empty.
    EXPECT_NE(run.out.find("\"name\":\"VIEW_CAR_1\",\"line\":9,\"subject\":\"the parked car\""), std::string::npos)
        << run.out;
    if (c.withMenu) {
      // The page opened from the garage stands over the same view, beside the car.
      EXPECT_NE(run.out.find("{\"page\":\"Garage2\",\"covered\":0}"), std::string::npos) << run.out;
    }
  }
}

// The shipped menus over the shipped scenes: each subject has the pages the game shows over it,
// so a check that passes has looked at them.
TEST(Kvrtool, CheckViewsFindsThePagesTheGameShowsOverEachView) {
  test::TempDir scratch;
  // The folder that holds the tool is taken as the game folder, so this test depends on the game's
  // tracks and menus being beside the program.
  const std::string game = std::filesystem::path(KVRTOOL_PATH).parent_path().string();
  const struct {
    const char* track;
    const char* menu;
    std::vector<std::string> expected;
  } cases[] = {
      {"MainMenu", "MainMenu",
       {"\"name\":\"VIEW_MAP\",", "{\"page\":\"Location\",", "{\"page\":\"Track\",", "\"name\":\"VIEW_CAR_3\",",
        "{\"page\":\"Garage\",", "{\"page\":\"Upgrade\",", "\"name\":\"VIEW_MAIN_MENU\","}},
      {"Green Valley", "Championship", {"\"name\":\"VIEW_START\",", "{\"page\":\"3\",", "{\"page\":\"1\","}},
  };
  for (const auto& c : cases) {
    // The paths are quoted because one of the track names contains a space.
    const ToolRun run = Kvrtool("check-views \"" + game + "/tracks/" + c.track + ".trk\" --menu \"" + game +
                                    "/tracks/" + c.menu + ".xml\"",
                                scratch);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The fragments for views end in a comma and those for pages open with a brace, so a longer
    // name that merely starts the same way does not match.
    for (const std::string& e : c.expected) EXPECT_NE(run.out.find(e), std::string::npos) << c.track << ": " << e;
    // The race starts at "go": from there the chase camera films, whatever page stands.
    EXPECT_EQ(run.out.find("{\"page\":\"go\","), std::string::npos) << c.track;
  }
}

TEST(Kvrtool, CheckSaveReportsTheCareerAsJson) {
  test::GameFolder folder("[General]\r\nCHEAT_Money=5000\r\n");
  // The config sets cheat money of 5000, yet this save must report its own 1060. The same content
  // saved as start.kvr further down reports 5000, so the file name makes the difference.
  const std::string mine = folder.Write("save/mine.kvr", SaveOfTester("1060"));
  const ToolRun run = Kvrtool("check-save " + mine, folder);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The whole output is compared, so field order and number format are fixed here as well:
  // 1.03299999237061 is printed as 1.033, and the Windows-1250 letters come out as UTF-8. Any new
  // field in the report needs an entry here.
  EXPECT_EQ(run.out,
            "{\"current_car\":0,\"credits\":1060,\"player_name\":\"JAN\",\"last_champ\":0,\"last_track\":1,"
            "\"cars\":[{\"name\":\"Tester\",\"available\":true,\"hood\":[0.5,0.25,1],"
            "\"upgrades\":{\"acceleration\":1.033,\"top_speed\":1,\"brakes\":1,\"tyres\":1,\"steering\":1,"
            "\"nitro\":1.5},\"nitro_bottles\":3,\"max_nitro_bottles\":5,\"flag\":\"Alvaria.bmp\"}],"
            "\"championships\":[{\"name\":\"Valley\",\"name_cze\":\"\xC3\x9A" "dol\xC3\xAD\",\"races\":["
            "{\"open\":true,\"track\":\"Green Valley\",\"track_cz\":\"Zelen\xC3\xA9 \xC3\xBA" "dol\xC3\xAD\","
            "\"track_menu\":\"Championship\",\"opponents\":5,\"place_to_win\":3,\"nitros_to_collect\":0,"
            "\"time_to_beat_s\":90,\"laps\":3,\"description\":\"Three laps.\","
            "\"description_cz\":\"T\xC5\x99i kola.\",\"difficulty_factor\":1.25}]}]}\n");
  // The game folder's cheat money is the credits of the starting career only.
  const std::string start = folder.Write("save/start.kvr", SaveOfTester("1060"));
  const ToolRun cheat = Kvrtool("check-save " + start, folder);
  EXPECT_NE(cheat.out.find("\"credits\":5000"), std::string::npos) << cheat.out;
  // A save outside a game folder names the folder whose car list it goes with.
  const std::string loose = folder.Write("loose.kvr", SaveOfTester("7"));
  const ToolRun named = Kvrtool("check-save " + loose + " --game-folder " + folder.Path().string(), folder);
  EXPECT_NE(named.out.find("\"credits\":7"), std::string::npos) << named.err;
  // The same file as in the run before, now without a folder. The tool must not guess a car list,
  // so it fails with 1 and tells the user which option to add.
  const ToolRun unnamed = Kvrtool("check-save " + loose, folder);
  EXPECT_EQ(unnamed.exitCode, 1);
  EXPECT_EQ(unnamed.err, loose + ": the save is not in the save folder of a game folder; name the game folder "
                                 "with --game-folder DIR\n");
}

TEST(Kvrtool, CheckSaveNamesTheFileAndLineOfAnError) {
  test::GameFolder folder;
  const std::string broken = folder.Write("save/broken.kvr", SaveOfTester("lots"));
  const ToolRun run = Kvrtool("check-save " + broken, folder);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, broken + ":5: CREDITS: \"lots\" is not a whole number\n");
  EXPECT_EQ(run.out, "");
  const ToolRun missing = Kvrtool("check-save " + folder.File("save/none.kvr"), folder);
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.err, folder.File("save/none.kvr") + ": the save file does not exist\n");
  EXPECT_EQ(Kvrtool("check-save", folder).exitCode, 2);
  // An option that this subcommand does not take is a usage error, although race accepts --cars.
  // It comes before the broken save, which alone would give 1.
  EXPECT_EQ(Kvrtool("check-save " + broken + " --cars 3", folder).exitCode, 2);
}

TEST(Kvrtool, RaceRecordsAReplayThatCheckReplayReads) {
  test::RaceFixture f;
  // The fixture is used for the files it writes: the tool is pointed at this folder and plays
  // tracks/test.trk. The AI path is what lets the computer cars find their way to the finish.
  f.LoadStraightWithPath(4);
  const std::string replay = f.Folder.File("race.rpl");
  const ToolRun race = Kvrtool("race --track test --cars 2 --seconds 60 --dt 0.02 --game-folder " +
                                   f.Folder.Path().string() + " --replay-out " + replay,
                               f.Folder);
  ASSERT_EQ(race.exitCode, 0) << race.err;
  EXPECT_NE(race.out.find("\"track\":\"test\""), std::string::npos) << race.out;
  EXPECT_NE(race.out.find("\"cars\":[{\"index\":0,\"car\":\"Tester\",\"player\":false,\"place\":"),
            std::string::npos)
      << race.out;
  EXPECT_EQ(race.out.find("\"lap\":1,"), std::string::npos)
      << "both cars drive the path through the checkpoints and finish: " << race.out;
  // Together with the check above: no car may still be on lap 1 and none may lack a finish time,
  // so 60 seconds must be enough for both.
  EXPECT_EQ(race.out.find("\"finish_time_s\":null"), std::string::npos) << race.out;

  const ToolRun check = Kvrtool("check-replay " + replay, f.Folder);
  ASSERT_EQ(check.exitCode, 0) << check.err;
  // The race named the track by its file, "test"; the replay gives its TRACK_NAME, "Straight". The
  // player index is -1 because computer cars drove alone.
  EXPECT_NE(check.out.find("\"track\":\"Straight\",\"interval\":50,\"position_every\":5,"
                           "\"player_index\":-1"),
            std::string::npos)
      << check.out;
  EXPECT_NE(check.out.find("\"upgrades\":["), std::string::npos);

  // A replay naming racer 6 is refused with its line.
  std::string broken = test::TempDir::Read(replay);
  const auto at = broken.find("CAR_PRESENT_ID\r\n1\r\n");
  ASSERT_NE(at, std::string::npos);
  // The 19 characters are the keyword's 14, two line ends of 2 each and the one digit. Racer 1 is
  // the second of the two cars; 6 is the first index past the allowed 0 to 5. The replacement is
  // equally long, so the rest of the recording stays as it was.
  broken.replace(at, 19, "CAR_PRESENT_ID\r\n6\r\n");
  const std::string bad = f.Folder.Write("bad.rpl", broken);
  const ToolRun refused = Kvrtool("check-replay " + bad, f.Folder);
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("bad.rpl:"), std::string::npos);
  EXPECT_NE(refused.err.find(": the racer index 6 is outside 0..5"), std::string::npos) << refused.err;
}

// Files that are not files, as a mutation of a game folder leaves them: each check ends with the
// file, the reason and exit 1, never an abort nor a wait on a pipe (the test's TIMEOUT bounds it).
TEST(Kvrtool, ChecksGivenLinksToThemselvesOrPipesSayWhyAndExitOne) {
  test::GameFolder folder;
  std::filesystem::create_directories(folder.Path() / "save");
  std::filesystem::create_directories(folder.Path() / "replays");
  std::filesystem::create_directories(folder.Path() / "tracks");
  const std::string selfSave = folder.File("save/self.kvr");
  // A relative link target is resolved from the folder the link is in, so this link leads to
  // itself and opening it can never reach a file.
  std::filesystem::create_symlink("self.kvr", selfSave);
  const std::string selfTrack = folder.File("tracks/self.trk");
  std::filesystem::create_symlink("self.trk", selfTrack);
  const std::string selfFolder = folder.File("loop");
  std::filesystem::create_symlink("loop", selfFolder);
  const std::string pipe = folder.File("replays/pipe.rpl");
  // Opening a pipe for reading blocks until someone writes to it, and nobody does here. A check
  // has to look at the kind of file before it opens it.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const std::string save = folder.Write("save/mine.kvr", SaveOfTester("10"));
  const std::string loop = ": cannot open file: Too many levels of symbolic links\n";
  // Some cases hold two problems and fix which one is reported. With a missing track and a looping
  // game folder, the track is named. With a sound save and the same folder, the folder is refused
  // for lacking data, not for being a loop.
  const struct {
    std::string arguments;
    std::string err;
  } cases[] = {
      {"check-save " + selfSave, selfSave + loop},
      {"check-track " + selfTrack, selfTrack + loop},
      {"check-replay " + selfSave, selfSave + loop},
      {"check-save " + save + " --game-folder " + selfFolder,
       selfFolder + ": not a game folder: it has no data folder\n"},
      {"check-track " + folder.File("tracks/none.trk") + " --game-folder " + selfFolder,
       folder.File("tracks/none.trk") + ": the track file does not exist\n"},
      {"check-replay " + pipe, pipe + ": not a regular file\n"},
      {"check-menu " + pipe, pipe + ": not a regular file\n"},
      {"check-track " + selfFolder + "/inside.trk", selfFolder + "/inside.trk" + loop},
      {"check-save " + pipe, pipe + ": not a regular file\n"},
  };
  for (const auto& c : cases) {
    const ToolRun run = Kvrtool(c.arguments, folder);
    EXPECT_EQ(run.exitCode, 1) << c.arguments;
    EXPECT_EQ(run.err, c.err) << c.arguments;
  }
}

// check-replay refuses what the game refuses to play: a track named outside the tracks folder.
TEST(Kvrtool, CheckReplayRefusesATrackOutsideTheTracksFolderAsTheGameDoes) {
  test::GameFolder folder;
  const struct {
    std::string track;
    std::string reason;
  } cases[] = {
      {"../secret", "the track \"../secret.trk\" climbs out of its folder with \"..\""},
      {"/etc/passwd", "the track \"/etc/passwd.trk\" is an absolute path, not a name inside its folder"},
  };
  for (const auto& c : cases) {
    // The replay is tried inside the replays folder and in the game folder's root, so the refusal
    // must not depend on where the replay itself lies.
    for (const char* where : {"replays/escape.rpl", "escape.rpl"}) {
      const std::string replay = folder.Write(where, "REPLAY_FILE\r\n" + c.track + "\r\n50\r\n5\r\n-1\r\n");
      const ToolRun run = Kvrtool("check-replay " + replay, folder);
      EXPECT_EQ(run.exitCode, 1) << where;
      EXPECT_EQ(run.err, replay + ":2: " + c.reason + "\n") << where;
    }
  }
}

TEST(Kvrtool, RaceWithThePlayerEndsWhenThePlayerFinishesAndGivesEveryCarItsPlace) {
  test::RaceFixture f;
  f.LoadStraightWithPath(4);
  const ToolRun race = Kvrtool("race --track test --cars 3 --player --difficulty 3 --seconds 120 "
                               "--dt 0.02 --game-folder " + f.Folder.Path().string(),
                               f.Folder);
  ASSERT_EQ(race.exitCode, 0) << race.err;
  EXPECT_NE(race.out.find("\"difficulty\":3,"), std::string::npos) << race.out;
  EXPECT_NE(race.out.find("{\"index\":0,\"car\":\"Tester\",\"player\":true,\"place\":"),
            std::string::npos)
      << race.out;
  EXPECT_NE(race.out.find("\"index\":1,\"car\":\"Tester\",\"player\":false"), std::string::npos);
  // With three cars, finding each of the places 1 to 3 means that no place is missing or given
  // twice, including for cars still driving when the race ended.
  for (const char* place : {"\"place\":1,", "\"place\":2,", "\"place\":3,"}) {
    EXPECT_NE(race.out.find(place), std::string::npos) << place << " " << race.out;
  }
  // The test driver brings the player's car home, and the race ends there.
  EXPECT_NE(race.out.find("\"player\":true,\"place\":"), std::string::npos);
  // The search is confined to the player's own entry, from its mark to the closing brace. The
  // other cars may have no finish time, since the race stops when the player is home. This works
  // as long as a car's entry holds no nested object after the mark.
  const auto player = race.out.find("\"player\":true");
  const auto next = race.out.find("}", player);
  EXPECT_EQ(race.out.substr(player, next - player).find("\"finish_time_s\":null"), std::string::npos)
      << race.out;

  const ToolRun wrong = Kvrtool("race --track test --difficulty 9 --game-folder " +
                                f.Folder.Path().string(), f.Folder);
  // Difficulty 9 is refused as a usage error, before any race is reported.
  EXPECT_EQ(wrong.exitCode, 2);
  EXPECT_NE(wrong.err.find("--difficulty takes 1 to 5"), std::string::npos) << wrong.err;
}

TEST(Kvrtool, RaceOfTwoPlayersEndsWhenBothHaveFinished) {
  test::RaceFixture f;
  f.LoadStraightWithPath(4);
  // Two seats and one computer car: car 0 goes to the first player and car 1 to the second, each
  // marked by a field of its own.
  const ToolRun race = Kvrtool("race --track test --cars 3 --players 2 --seconds 120 --dt 0.02 --game-folder " +
                                   f.Folder.Path().string(),
                               f.Folder);
  ASSERT_EQ(race.exitCode, 0) << race.err;
  EXPECT_NE(race.out.find("{\"index\":0,\"car\":\"Tester\",\"player\":true,\"second_player\":false,"),
            std::string::npos)
      << race.out;
  EXPECT_NE(race.out.find("{\"index\":1,\"car\":\"Tester\",\"player\":false,\"second_player\":true,"),
            std::string::npos)
      << race.out;
  // Both test drivers bring their cars home.
  for (const char* seat : {"\"player\":true", "\"second_player\":true"}) {
    // The quote in front of "player" is part of the search text, so the first seat's mark cannot
    // match inside "second_player". Each seat's entry is then cut out up to its closing brace,
    // because the computer car may be unfinished.
    const auto at = race.out.find(seat);
    ASSERT_NE(at, std::string::npos) << seat;
    EXPECT_EQ(race.out.substr(at, race.out.find("}", at) - at).find("\"finish_time_s\":null"), std::string::npos)
        << seat << " " << race.out;
  }
  const ToolRun wrong = Kvrtool("race --track test --players 3 --game-folder " + f.Folder.Path().string(), f.Folder);
  EXPECT_EQ(wrong.exitCode, 2) << wrong.err;
}

TEST(Kvrtool, RaceSpectateMeasuresEveryFrameOfTheTvCamera) {
  test::RaceFixture f;
  f.LoadStraightWithPath(4);
  const std::string folder = " --game-folder " + f.Folder.Path().string();
  const ToolRun race = Kvrtool("race --track test --cars 2 --seconds 3 --spectate" + folder, f.Folder);
  ASSERT_EQ(race.exitCode, 0) << race.err;
  // No --dt is given, and 3 seconds must come to 180 frames, which is 60 a second. A camera that
  // skipped a frame would show a lower count.
  const size_t spectate = race.out.find("\"spectate\":{\"frames\":180,\"visible_share\":");
  EXPECT_NE(spectate, std::string::npos) << race.out;
  EXPECT_NE(race.out.find("\"stretches\":[{\"checkpoint\":1,\"tv_camera\":false,"), std::string::npos)
      << race.out;
  // The title screen's camera: every frame counted, the race endless unless laps are given.
  const ToolRun attract = Kvrtool("race --track test --cars 2 --seconds 3 --attract" + folder, f.Folder);
  ASSERT_EQ(attract.exitCode, 0) << attract.err;
  // No lap count is passed here, so 999 is the number that stands for an endless race in the
  // report.
  EXPECT_NE(attract.out.find("\"laps\":999,"), std::string::npos) << attract.out;
  EXPECT_NE(attract.out.find("\"attract\":{\"frames\":180,\"visible_share\":"), std::string::npos)
      << attract.out;

  // Each pair of options is valid in its parts but not together, or lacks a partner, so the tool
  // must answer with exit code 2 and say which rule was broken.
  const struct {
    const char* arguments;
    const char* reason;
  } wrong[] = {
      {"--spectate --player", "--spectate and --attract film a race of computer cars"},
      {"--attract --player", "--spectate and --attract film a race of computer cars"},
      {"--attract --spectate", "--spectate and --attract are two cameras"},
      {"--shots pictures", "--shots needs --render WxH"},
  };
  for (const auto& w : wrong) {
    const ToolRun run = Kvrtool(std::string("race --track test --cars 2 --seconds 1 ") + w.arguments + folder, f.Folder);
    EXPECT_EQ(run.exitCode, 2) << w.arguments;
    EXPECT_NE(run.err.find(w.reason), std::string::npos) << run.err;
  }
}

TEST(Kvrtool, RaceFailsWithTheReasonForAReplayItCannotWriteAndATrackOutsideTracks) {
  test::RaceFixture f;
  f.LoadStraightWithPath(4);
  const std::string folder = " --game-folder " + f.Folder.Path().string();
  // A folder stands where the replay should go.
  const std::string blocked = f.Folder.File("data");
  const ToolRun unwritten =
      Kvrtool("race --track test --cars 1 --seconds 1 --replay-out " + blocked + folder, f.Folder);
  EXPECT_EQ(unwritten.exitCode, 1);
  // The race itself could run, but without its replay the command counts as failed and prints no
  // result.
  EXPECT_EQ(unwritten.out, "");
  EXPECT_NE(unwritten.err.find("kvrtool race: " + blocked + ": cannot write the file: "),
            std::string::npos)
      << unwritten.err;

  // The track is really written, one level above tracks. The refusal below is therefore about the
  // path leaving the folder and not about a file that is missing.
  f.Folder.WriteTrack("../outside", {"TRACK_NAME", "Outside"});
  const ToolRun outside =
      Kvrtool("race --track ../outside --cars 1 --seconds 1" + folder, f.Folder);
  EXPECT_EQ(outside.exitCode, 1);
  EXPECT_EQ(outside.err,
            "kvrtool race: --track: \"../outside.trk\" climbs out of its folder with \"..\"\n");
}

TEST(Kvrtool, RenderDrawsAViewIntoAPicture) {
  test::RaceFixture f;
  // The view stands at (240, 12, 460), behind and beside the start grid at z = 430 and beyond, and
  // looks at the road at z = 420.
  f.LoadStraight(4, 6, {"VIEW_POSITION", "VIEW_START", "240", "12", "460", "Grid", "256", "0",
                        "420"});
  const std::string png = f.Folder.File("view.png");
  const ToolRun run = Kvrtool("render --track test --cars 3 --size 320x240 --frames 2 --out " + png +
                                  " --game-folder " + f.Folder.Path().string(),
                              f.Folder);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("\"frames\":2,\"mean_ms\":"), std::string::npos) << run.out;
  // The picture is read back through the game's own loader, which proves that the file is a whole
  // image of the size asked for. What it shows is not checked.
  const Image picture = LoadImage(png);
  EXPECT_EQ(picture.width, 320);
  EXPECT_EQ(picture.height, 240);
  // A size that is not of the form 320x240 is a usage error with code 2, while a well-formed
  // command for a track that does not exist fails with 1.
  EXPECT_EQ(Kvrtool("render --track test --size big --out x.png", f.Folder).exitCode, 2);
  EXPECT_EQ(Kvrtool("render --track nowhere --out " + png + " --game-folder " +
                        f.Folder.Path().string(),
                    f.Folder)
                .exitCode,
            1);
}

}  // namespace
}  // namespace kvr
