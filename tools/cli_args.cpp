/*
 * Sorts the words of a command into positional words, option values and flags in one pass from
 * left to right, and throws at the first option it cannot accept. Names are stored without their
 * dashes, so commands ask for "key" and not "--key".
 */
#include "cli_args.h"

namespace kvfin::tool {

Args::Args(const std::vector<std::string>& words, const std::set<std::string>& valueOptions,
           const std::set<std::string>& flags) {
  bool optionsEnded = false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    // A lone "-" and an empty word are positional, and so is everything after "--".
    if (optionsEnded || word.size() < 2 || word[0] != '-') {
      positional_.push_back(word);
      continue;
    }
    if (word == "--") {
      optionsEnded = true;
      continue;
    }
    if (word == "-h" || word == "--help") {
      flags_.insert("help");
      continue;
    }
    std::string name, value;
    bool hasValue = false;
    if (word.rfind("--", 0) == 0) {
      name = word.substr(2);
      // Splits at the first "=", so --key=a=b gives the value "a=b".
      std::size_t eq = name.find('=');
      if (eq != std::string::npos) {
        value = name.substr(eq + 1);
        name = name.substr(0, eq);
        hasValue = true;
      }
    } else if (word.size() == 2) {
      name = word.substr(1);  // short options: -o FILE
    } else {
      throw UsageError("unknown option \"" + word + "\"");
    }
    if (valueOptions.count(name)) {
      if (!hasValue) {
        if (i + 1 >= words.size()) throw UsageError("option \"" + word + "\" needs a value");
        // Takes the next word whatever it looks like, so --notional -5 works. A repeated option
        // keeps its last value.
        value = words[++i];
      }
      values_[name] = value;
    } else if (flags.count(name)) {
      if (hasValue) throw UsageError("option \"--" + name + "\" takes no value");
      flags_.insert(name);
    } else {
      throw UsageError("unknown option \"" + word + "\"");
    }
  }
}

bool Args::has(const std::string& name) const {
  return flags_.count(name) > 0 || values_.count(name) > 0;
}

// An option given with an empty value returns that empty text, not the fallback.
std::string Args::value(const std::string& name, const std::string& otherwise) const {
  auto it = values_.find(name);
  return it == values_.end() ? otherwise : it->second;
}

void Args::expectPositional(std::size_t min, std::size_t max, const std::string& usage) const {
  if (positional_.size() < min) throw UsageError("missing argument; usage: " + usage);
  if (positional_.size() > max)
    throw UsageError("unexpected argument \"" + positional_[max] + "\"; usage: " + usage);
}

}  // namespace kvfin::tool
