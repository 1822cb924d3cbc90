/*
 * Turns a replay into lines of text and back, one value per line. The lines carry no field names,
 * so the order in which FormatReplay writes them and the order in which ParseReplayLines and
 * ReadSample take them must change together. Both parsing entry points wrap their source in a
 * LineReader and share one parser, whether the lines come from a list or from a file's bytes.
 * Malformed input ends in a LoadError naming the source and the line, except that an unreadable
 * real number gets a fallback. The track name is checked by a separate call, not while parsing.
 */
#include "vehicle/replay_file.h"

#include <functional>
#include <utility>

#include "platform/file_system.h"
#include "platform/load_error.h"
#include "platform/name_in_folder.h"
#include "platform/numbers.h"
#include "platform/text_file.h"

namespace kvr {
namespace {

// The lines of a sample without a position: "S" and six yes/no lines.
constexpr size_t kShortestSampleLines = 7;

// Either number works for LineReader::Bool, which takes any nonzero value as yes.
std::string YesNo(bool v) { return v ? "-1" : "0"; }

// The replay's lines one at a time, from a list in memory or from a file's bytes: a replay of hours
// is parsed into its samples without holding a string for each of its lines.
class LineReader {
 public:
  using NextLine = std::function<bool(std::string&)>;

  // The first line is fetched here so that AtEnd is right before anything is taken. The source
  // name is held by reference and must outlive the reader.
  LineReader(NextLine next, const std::string& source) : next_(std::move(next)), source_(source) {
    hasAhead_ = next_(ahead_);
  }

  bool AtEnd() const { return !hasAhead_; }
  // The lines taken so far; at the end, the file's line count.
  size_t Position() const { return at_; }

  // The next line; it stays valid until the next one is taken.
  const std::string& Text() {
    if (AtEnd()) Fail("the file ends early");
    // Swapping hands the line over without a copy and leaves the old buffer to be overwritten by
    // the next fetch. From here at_ is the number, from 1, of the line just taken.
    taken_.swap(ahead_);
    ++at_;
    hasAhead_ = next_(ahead_);
    return taken_;
  }
  // Both limits are inclusive. Callers choose them to fit the type they cast to, so the casts lose
  // nothing.
  long long Integer(long long min, long long max, const char* what) {
    const std::string& text = Text();
    const auto v = ParseInteger(text);
    if (!v) {
      FailAt(at_, std::string(what) + " \"" + LineExcerpt(text) + "\" is not a whole number");
    }
    if (*v < min || *v > max) {
      FailAt(at_, std::string(what) + " " + text + " is outside " + std::to_string(min) + ".." +
                      std::to_string(max));
    }
    return *v;
  }
  // Text that is no number yields the fallback, but a missing line still fails, in Text.
  float Real(float fallback) {
    return ParseSingle(Text()).value_or(fallback);
  }
  // Yes/no: 0 is no, any other number yes.
  bool Bool() {
    const std::string& text = Text();
    const auto v = ParseInteger(text);
    if (!v) FailAt(at_, "\"" + LineExcerpt(text) + "\" is not a yes/no number");
    return *v != 0;
  }
  [[noreturn]] void Fail(const std::string& reason) const { FailAt(at_ + 1, reason); }
  [[noreturn]] void FailAt(size_t line, const std::string& reason) const {
    throw LoadError(source_, static_cast<int>(line), reason);
  }

 private:
  NextLine next_;
  const std::string& source_;
  std::string ahead_;  // the line after the last one taken, when hasAhead_
  bool hasAhead_ = false;
  std::string taken_;
  size_t at_ = 0;
};

// The caller has already taken the "S" or "B" line. Six more lines follow for "S" and fourteen for
// "B"; without a position the remaining fields keep their defaults.
ReplaySample ReadSample(LineReader& in, bool withPosition) {
  ReplaySample s;
  s.Accelerate = in.Bool();
  s.Brake = in.Bool();
  s.Left = in.Bool();
  s.Right = in.Bool();
  s.Nitro = in.Bool();
  s.Handbrake = in.Bool();
  s.HasPosition = withPosition;
  if (withPosition) {
    for (int i = 0; i < 3; ++i) s.Position[i] = in.Real(0);
    for (int i = 0; i < 3; ++i) s.Direction[i] = in.Real(0);
    s.Speed = in.Real(0);
    s.Steer = in.Real(0);
  }
  return s;
}

}  // namespace

std::vector<std::string> FormatReplay(const ReplayFile& replay) {
  std::vector<std::string> out = {"REPLAY_FILE", replay.TrackName, std::to_string(replay.Interval),
                                  std::to_string(replay.PositionEvery),
                                  std::to_string(replay.PlayerIndex)};
  // Every slot gets a block, in index order, whatever the order of Cars. If two cars share an
  // index the later one is written, and a car whose index is outside the slots is left out.
  for (int index = 0; index < kRacerSlots; ++index) {
    const ReplayCar* car = nullptr;
    for (const ReplayCar& c : replay.Cars) {
      if (c.Index == index) car = &c;
    }
    if (car == nullptr) {
      out.insert(out.end(), {"CAR_NOT_PRESENT_ID", std::to_string(index)});
      continue;
    }
    const TCarSetup& s = car->Setup;
    out.insert(out.end(), {"CAR_PRESENT_ID", std::to_string(index), s.DriverName, s.CarName,
                           s.DriverModel});
    for (float v : {s.HoodRed, s.HoodGreen, s.HoodBlue, s.UpgradeAcceleration, s.UpgradeTopSpeed,
                    s.UpgradeBrakes, s.UpgradeTyres, s.UpgradeSteering, s.UpgradeNitro}) {
      out.push_back(FormatReal(v));
    }
    out.push_back(std::to_string(s.NitroBottles));
    out.push_back(std::to_string(s.MaxNitroBottles));
    // The number comes from the samples themselves; DeclaredCount is not consulted.
    out.push_back(std::to_string(car->Samples.size()));  // a writer declares what it writes
    for (const ReplaySample& p : car->Samples) {
      out.push_back(p.HasPosition ? "B" : "S");
      for (bool b : {p.Accelerate, p.Brake, p.Left, p.Right, p.Nitro, p.Handbrake}) {
        out.push_back(YesNo(b));
      }
      if (p.HasPosition) {
        for (float v : {p.Position.x, p.Position.y, p.Position.z, p.Direction.x, p.Direction.y,
                        p.Direction.z, p.Speed, p.Steer}) {
          out.push_back(FormatReal(v));
        }
      }
    }
  }
  return out;
}

namespace {

ReplayFile ParseReplayLines(LineReader& in) {
  ReplayFile replay;
  in.Text();  // "REPLAY_FILE"
  replay.TrackName = in.Text();
  replay.Interval = static_cast<int>(in.Integer(0, 65535, "the recording interval"));
  replay.PositionEvery = static_cast<int>(in.Integer(-2147483648LL, 2147483647LL, "the position period"));
  replay.PlayerIndex = static_cast<int>(in.Integer(-1, 5, "the player's index"));
  // Scan every line: a present block starts a car, "S" and "B" add samples to the current one.
  ReplayCar* current = nullptr;
  std::vector<size_t> countLines;  // the line of each car's sample count, from 1
  while (!in.AtEnd()) {
    // Lines that match neither branch are passed over, which is how the two lines of an absent car
    // and samples before the first car are skipped.
    const std::string line = in.Text();
    if (line == "CAR_PRESENT_ID") {
      ReplayCar car;
      car.Index = static_cast<int>(in.Integer(0, kRacerSlots - 1, "the racer index"));
      TCarSetup& s = car.Setup;
      // The control kind is not stored in the file; this value makes TRacer::ReadInput take the
      // car's input from ReplayedInput.
      s.ControlKind = kControlReplay;
      s.DriverName = in.Text();
      s.CarName = in.Text();
      s.DriverModel = in.Text();
      // The fallback of 1 is neutral for the upgrades, which the racer uses as factors.
      for (float* v : {&s.HoodRed, &s.HoodGreen, &s.HoodBlue, &s.UpgradeAcceleration,
                       &s.UpgradeTopSpeed, &s.UpgradeBrakes, &s.UpgradeTyres, &s.UpgradeSteering,
                       &s.UpgradeNitro}) {
        *v = in.Real(1.0f);
      }
      s.NitroBottles = static_cast<uint8_t>(in.Integer(0, 255, "the bottle count"));
      s.MaxNitroBottles = static_cast<uint8_t>(in.Integer(0, 255, "the bottle count"));
      car.DeclaredCount = static_cast<int>(in.Integer(0, 100000000, "the sample count"));
      // Taken right after the count, so Position is that line's own number. The entries run
      // parallel to replay.Cars.
      countLines.push_back(in.Position());
      replay.Cars.push_back(std::move(car));
      // Adding a car may move the vector's storage, so the pointer is taken afresh after each
      // push_back.
      current = &replay.Cars.back();
    } else if ((line == "S" || line == "B") && current != nullptr) {
      current->Samples.push_back(ReadSample(in, line == "B"));
    }
  }
  // A player makes room for the count a car declares: it must fit in the lines after it.
  for (size_t c = 0; c < replay.Cars.size(); ++c) {
    const size_t after = in.Position() - countLines[c];
    const auto declared = static_cast<size_t>(replay.Cars[c].DeclaredCount);
    if (declared > after / kShortestSampleLines) {
      in.FailAt(countLines[c], "the sample count " + std::to_string(declared) +
                                   " does not fit in the " + std::to_string(after) +
                                   " lines after it (a sample takes " +
                                   std::to_string(kShortestSampleLines) + " or more)");
    }
  }
  return replay;
}

}  // namespace

ReplayFile ParseReplay(const std::vector<std::string>& lines, const std::string& sourceName) {
  size_t next = 0;
  LineReader in(
      [&](std::string& line) {
        // Returning false marks the end; the reader does not call again after that.
        if (next == lines.size()) return false;
        line = lines[next++];
        return true;
      },
      sourceName);
  return ParseReplayLines(in);
}

ReplayFile ReadReplayFile(const std::string& path) {
  // The bytes, the cursor and the path all stay alive until parsing has finished, as the reader's
  // callback and error messages refer to them.
  const std::string bytes = FileSystem::ReadFile(path, FileKind::Replay);
  TextLineCursor cursor(bytes, TextEncoding::Windows1250);
  LineReader in([&](std::string& line) { return cursor.Next(line); }, path);
  return ParseReplayLines(in);
}

void CheckReplayTrackName(const ReplayFile& replay, const std::string& tracksFolder,
                          const std::string& sourceName) {
  // The name is tested with its extension, as a file name in the tracks folder. A result means
  // refusal and holds the reason; the 2 is the line on which FormatReplay puts the track name.
  if (const auto why = WhyNameLeavesFolder(tracksFolder, replay.TrackName + ".trk")) {
    throw LoadError(sourceName, 2, "the track " + *why);
  }
}

void WriteReplayFile(const std::string& path, const ReplayFile& replay) {
  // The encoding must match the one ReadReplayFile decodes with, or names with accented letters
  // would change on the way back.
  TextFile::WriteLines(path, FormatReplay(replay), TextEncoding::Windows1250);
}

}  // namespace kvr
