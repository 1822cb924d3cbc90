/*
 * Sorts an argument list once, in the constructor, into positionals, flags and option values; the
 * const getters then only look things up. The caller's two name sets decide what each "--name"
 * means, and names are kept without their dashes. Values stay text until IntValue or RealValue
 * parses them, so a malformed number throws only when it is asked for.
 */
#include "command_line.h"

#include "platform/numbers.h"

namespace kvrtool {

CommandLine::CommandLine(const std::vector<std::string>& args,
                         const std::set<std::string>& valueOptions,
                         const std::set<std::string>& flags) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A backward search from position 0 can match only there, so this is a prefix test: "-5"
    // counts as positional.
    if (a.rfind("--", 0) != 0) {
      positional_.push_back(a);
      continue;
    }
    const std::string name = a.substr(2);
    if (flags.count(name)) {
      flags_.insert(name);
    } else if (valueOptions.count(name)) {
      if (i + 1 >= args.size()) throw UsageError("option --" + name + " needs a value");
      // The increment consumes the value, even one that starts with "--"; a repeated option keeps
      // its last value.
      values_[name] = args[++i];
    } else {
      throw UsageError("unknown option " + a);
    }
  }
}

bool CommandLine::Has(const std::string& name) const {
  return flags_.count(name) || values_.count(name);
}

std::optional<std::string> CommandLine::Value(const std::string& name) const {
  auto it = values_.find(name);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

int CommandLine::IntValue(const std::string& name, int fallback, int min, int max) const {
  auto v = Value(name);
  if (!v) return fallback;
  auto n = kvr::ParseInteger(*v);
  // The range is checked on the parsed number, before the cast to int. The fallback skips this
  // check.
  if (!n || *n < min || *n > max) {
    throw UsageError("--" + name + " takes a whole number from " + std::to_string(min) + " to " +
                     std::to_string(max) + ", not \"" + *v + "\"");
  }
  return static_cast<int>(*n);
}

double CommandLine::RealValue(const std::string& name, double fallback) const {
  auto v = Value(name);
  if (!v) return fallback;
  auto n = kvr::ParseReal(*v);
  if (!n) throw UsageError("--" + name + " takes a number, not \"" + *v + "\"");
  return *n;
}

}  // namespace kvrtool
