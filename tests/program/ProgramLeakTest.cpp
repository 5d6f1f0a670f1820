// A scripted run of the program under Valgrind's leak checker: two launches, then Esc. The
// only memory the program keeps until exit is the rope and the gizmo's tip, which the design
// never releases; everything else it allocated is released by then. What the GL driver and
// GLX keep for the window is suppressed by library (tests/valgrind.supp).

#include "BuiltProgram.h"
#include "math/Vector3.h"
#include "physics/RopeSimulation.h"
#include "support/ProgramUnderTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Seconds = ProgramUnderTest::Seconds;

// The window takes several seconds to open under Valgrind, and the first frames as long again
// on a loaded machine.
const Seconds startUnderValgrind(90);

struct Frame {
    std::string obj;
    std::string fn;
};

// One error of Valgrind's XML report: a leak record or an invalid access.
struct Report {
    std::string kind;
    long bytes = 0;
    std::vector<Frame> stack;
};

// The text between <tag> and </tag> in text from `from`, or "" (and npos in end).
std::string element(const std::string& text, const std::string& tag, std::size_t from,
                    std::size_t limit, std::size_t* end = nullptr) {
    const std::string open = "<" + tag + ">";
    const std::string close = "</" + tag + ">";
    const std::size_t begin = text.find(open, from);
    if (begin == std::string::npos || begin >= limit) {
        if (end != nullptr) {
            *end = std::string::npos;
        }
        return "";
    }
    const std::size_t stop = text.find(close, begin);
    if (end != nullptr) {
        *end = stop == std::string::npos ? stop : stop + close.size();
    }
    return text.substr(begin + open.size(), stop - begin - open.size());
}

std::vector<Report> readReports(const std::string& xml) {
    std::vector<Report> reports;
    std::size_t at = 0;
    for (;;) {
        const std::size_t begin = xml.find("<error>", at);
        if (begin == std::string::npos) {
            return reports;
        }
        const std::size_t end = xml.find("</error>", begin);
        Report report;
        report.kind = element(xml, "kind", begin, end);
        const std::string bytes = element(xml, "leakedbytes", begin, end);
        report.bytes = bytes.empty() ? 0 : std::stol(bytes);
        // The first stack is where the block was allocated or the access happened.
        const std::size_t stackBegin = xml.find("<stack>", begin);
        const std::size_t stackEnd = xml.find("</stack>", stackBegin);
        std::size_t frame = stackBegin;
        while (frame < stackEnd) {
            std::size_t frameEnd = 0;
            const std::string text = element(xml, "frame", frame, stackEnd, &frameEnd);
            if (frameEnd == std::string::npos || frameEnd > stackEnd) {
                break;
            }
            report.stack.push_back(
                {element(text, "obj", 0, text.size()), element(text, "fn", 0, text.size())});
            frame = frameEnd;
        }
        reports.push_back(report);
        at = end;
    }
}

bool anyFrame(const Report& report, const std::string& name) {
    for (const Frame& frame : report.stack) {
        if (frame.fn.find(name) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// The frame that asked for the block: the first one past Valgrind's own allocator.
const Frame* allocatingFrame(const Report& report) {
    for (const Frame& frame : report.stack) {
        if (frame.obj.find("vgpreload") == std::string::npos) {
            return &frame;
        }
    }
    return nullptr;
}

bool staticInitialisation(const Frame& frame) {
    return frame.fn.find("__static_initialization") != std::string::npos ||
           frame.fn.find("_GLOBAL__sub_I") != std::string::npos;
}

std::string describe(const Report& report) {
    std::ostringstream out;
    out << report.kind << ", " << report.bytes << " bytes:";
    for (std::size_t i = 0; i < report.stack.size() && i < 8; ++i) {
        out << "\n    " << report.stack[i].fn << " (" << report.stack[i].obj << ")";
    }
    return out.str();
}

TEST(ProgramLeaks, KeepsOnlyTheRopeAndTheGizmoTipUntilExit) {
    const std::string executable = std::filesystem::canonical(programPath).string();
    const std::string xmlPath =
        ::testing::TempDir() + "projectiles-leaks-" + std::to_string(getpid()) + ".xml";
    {
        ProgramUnderTest run(VALGRIND_EXECUTABLE,
                             {"--leak-check=full", "--show-leak-kinds=all", "--keep-debuginfo=yes",
                              "--num-callers=40", "--suppressions=" VALGRIND_SUPPRESSIONS,
                              "--xml=yes", "--xml-file=" + xmlPath, executable});
        ASSERT_NE(run.waitForWindow(programTitle, startUnderValgrind), 0u);
        // The second launch releases the first flight's trails.
        run.key("space");
        ASSERT_FALSE(run.waitForOutput(1, startUnderValgrind).empty());
        run.pause(Seconds(1));
        run.key("space");
        run.pause(Seconds(1));
        EXPECT_EQ(run.quit(Seconds(90)), 0) << "signal " << run.signalled();
    }

    std::ifstream file(xmlPath);
    ASSERT_TRUE(file.good()) << "no report at " << xmlPath;
    std::stringstream text;
    text << file.rdbuf();
    const std::vector<Report> reports = readReports(text.str());

    long ropeRecords = 0;
    long tipBytes = 0;
    for (const Report& report : reports) {
        if (report.kind != "Leak_StillReachable") {
            ADD_FAILURE() << describe(report);
            continue;
        }
        const Frame* caller = allocatingFrame(report);
        if (caller == nullptr || caller->obj != executable) {
            continue; // a library's own bookkeeping, kept through its globals
        }
        // The rope object itself comes straight from the scene's static initialisation; its
        // masses and springs from its constructor.
        const bool rope = anyFrame(report, "RopeSimulation::RopeSimulation") ||
                          anyFrame(report, "Simulation::Simulation") ||
                          (staticInitialisation(*caller) &&
                           report.bytes == static_cast<long>(sizeof(RopeSimulation)));
        const bool tip = anyFrame(report, "VectorGizmo::VectorGizmo");
        if (rope) {
            ++ropeRecords;
        } else if (tip) {
            tipBytes += report.bytes;
        } else {
            ADD_FAILURE() << "kept until exit: " << describe(report);
        }
    }
    // The rope (object, masses, springs and their pointer arrays) and the tip are reported
    // reachable, which also shows that the leak check ran to the end.
    EXPECT_GE(ropeRecords, 3);
    EXPECT_EQ(tipBytes, static_cast<long>(sizeof(Vector3)));
    if (!HasFailure()) {
        std::filesystem::remove(xmlPath);
    } else {
        ADD_FAILURE() << "Valgrind's report: " << xmlPath;
    }
}

} // namespace
