// The command line of one kvfin command: positional words, options with a value
// (--key K or --key=K) and flags (--json), checked against what the command accepts.
#pragma once

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace kvfin::tool {

// Exit statuses: 0 done, 1 the work failed, 2 the command line was wrong.
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// A wrong command line; its text is one line for standard error.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A failure of the work itself (a missing file, an unknown curve), shown as one line.
class ToolFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Args {
 public:
  // Parses words against the options taking a value and the flags a command knows; "-h" and
  // "--help" always parse as the flag "help". Unknown options fail with UsageError.
  Args(const std::vector<std::string>& words, const std::set<std::string>& valueOptions,
       const std::set<std::string>& flags);

  const std::vector<std::string>& positional() const { return positional_; }
  bool has(const std::string& name) const;
  std::string value(const std::string& name, const std::string& otherwise = {}) const;
  bool help() const { return has("help"); }
  // Fails with UsageError unless there are between min and max positional words.
  void expectPositional(std::size_t min, std::size_t max, const std::string& usage) const;

 private:
  std::vector<std::string> positional_;
  std::map<std::string, std::string> values_;
  std::set<std::string> flags_;
};

}  // namespace kvfin::tool
