// Two copies of the program closing at the same moment, each writing its Top, Left and Front.
#include <gtest/gtest.h>

#include <iostream>
#include <map>

#include "tests/faults/FaultRig.h"

namespace sorvane::faults {
namespace {

using test::TempFolder;

struct Copy {
  float left, top;
  bool front;
};
constexpr Copy kCopyA{1111, 2222, false};
constexpr Copy kCopyB{3333, 4444, true};

// What one round left in the Window section, as "Top Left Front" texts.
struct WindowSection {
  std::string top, left, front;
  bool operator==(const WindowSection& o) const {
    return top == o.top && left == o.left && front == o.front;
  }
};

WindowSection Saved(const Copy& copy) {
  return {std::to_string(static_cast<int>(copy.top)), std::to_string(static_cast<int>(copy.left)),
          copy.front ? "True" : ""};
}

// The file after a round: the lines before [Window] exactly as they were, then the section's
// three lines in their places. Returns false, with the reason, for anything else.
bool ParseWindowSection(const std::string& bytes, WindowSection& section, std::string& why) {
  const std::string original = kSettings;
  const std::size_t header = original.find("[Window]\r\n") + 10;
  if (bytes.compare(0, header, original, 0, header) != 0) {
    why = "the lines before [Window] changed";
    return false;
  }
  std::string rest = bytes.substr(header);
  for (auto [key, value] : {std::pair{"Top=", &section.top}, std::pair{"Left=", &section.left},
                            std::pair{"Front=", &section.front}}) {
    const std::size_t end = rest.find("\r\n");
    if (rest.rfind(key, 0) != 0 || end == std::string::npos) {
      why = std::string("no ") + key + " line where it was";
      return false;
    }
    *value = rest.substr(std::string(key).size(), end - std::string(key).size());
    rest.erase(0, end + 2);
  }
  if (!rest.empty()) why = "lines added after the Window section";
  return rest.empty();
}

// Both copies start up, then wait at a gate; closing the gate's write end releases both at
// once into their shut-down.
std::map<std::string, int> CloseTwoCopies(int rounds) {
  std::map<std::string, int> outcomes;
  TempFolder folder;
  const std::string file = folder / kFileName;
  const WindowSection wholeA = Saved(kCopyA), wholeB = Saved(kCopyB);
  for (int round = 0; round < rounds; ++round) {
    TempFolder::Write(file, kSettings);
    int gate[2];
    EXPECT_EQ(pipe(gate), 0);
    pid_t copies[2];
    for (int i = 0; i < 2; ++i) {
      copies[i] = fork();
      if (copies[i] == 0) {
        (void)close(gate[1]);
        const Copy& copy = i == 0 ? kCopyA : kCopyB;
        RealFileRig program(folder.Path());
        program.Rig().form->Form_Load();
        program.Rig().window.left = copy.left;
        program.Rig().window.top = copy.top;
        if (program.Rig().front.Checked() != copy.front) program.Rig().form->M_FRONT_Click();
        char ignored;
        (void)read(gate[0], &ignored, 1);
        program.Rig().form->M_END_Click();
        _exit(program.Warnings() == 0 ? 0 : 3);
      }
    }
    (void)close(gate[0]);
    (void)close(gate[1]);
    for (pid_t copy : copies) {
      int status = 0;
      EXPECT_EQ(waitpid(copy, &status, 0), copy);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }

    WindowSection section;
    std::string why;
    if (!ParseWindowSection(TempFolder::Read(file), section, why)) {
      ++outcomes["broken: " + why];
    } else if (section == wholeA) {
      ++outcomes["whole section of copy A"];
    } else if (section == wholeB) {
      ++outcomes["whole section of copy B"];
    } else if (section.top == "900" || section.left == "750") {
      ++outcomes["a key lost: Top or Left still as before either copy"];
    } else {
      ++outcomes["keys mixed from both copies"];
    }
    EXPECT_EQ(folder.Names(), std::set<std::string>{kFileName});
  }
  for (const auto& [outcome, count] : outcomes) {
    std::cout << "[ note ] " << count << " of " << rounds << " rounds: " << outcome << "\n";
  }
  return outcomes;
}

TEST(ConcurrentClose, TwoCopiesClosingAtOnce_KeepTheTimerLinesAndTheSectionsShape) {
  for (const auto& [outcome, count] : CloseTwoCopies(100)) {
    EXPECT_EQ(outcome.rfind("broken", 0), std::string::npos) << count << " rounds " << outcome;
  }
}

// Each copy locks the settings folder from its first write until it ends, so its three writes
// land together: the file holds one copy's whole Window section, never a mix.
TEST(ConcurrentClose, TwoCopiesClosingAtOnce_LeaveOneCopysWholeWindowSection) {
  for (const auto& [outcome, count] : CloseTwoCopies(100)) {
    EXPECT_EQ(outcome.rfind("whole section", 0), 0u) << count << " rounds: " << outcome;
  }
}

}  // namespace
}  // namespace sorvane::faults
