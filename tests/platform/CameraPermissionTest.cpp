/*
 * Checks how camera permission is derived from trying to open video devices, with a temporary
 * folder in place of the device folder and an injected opener that supplies errno values. A
 * refusal is then fed through the permission flow, which must end in the denied alert without
 * calling the granted callback. The last test covers the haptic feedback class, which turns each
 * request into a debug line.
 */
#include "platform/linux/DevVideoCameraPermission.h"

#include "core/views/permissions/PermissionFlows.h"
#include "platform/linux/DebugReorderHapticFeedback.h"
#include "tests/fixtures/TempFolder.h"
#include "tests/support/RecordingLogSink.h"

#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>

#include <cerrno>
#include <map>
#include <string>
#include <vector>

namespace tallyvane::platform::linux {
namespace {

struct CameraCase {
    std::string name;
    // Each device file and what opening it gives (0 or an errno value).
    std::map<std::string, int> devices;
    bool granted;
};

void PrintTo(const CameraCase& c, std::ostream* out) {
    *out << c.name;
}

// The tests run as root, who opens any file: refusals come through an injected opener that answers from
// the table, for the video devices it is asked about only.
class CameraPermissionTest : public ::testing::TestWithParam<CameraCase> {
protected:
    // Fills the folder, then builds the object over it. `null` and `tty0` are decoys with no entry
    // in the table, so `at` would throw if the opener were asked about them. The lambda captures
    // `this`, so the result must not outlive the fixture.
    DevVideoCameraPermission permission() {
        folder.write("null", "");
        folder.write("tty0", "");
        for (const auto& [name, opened] : GetParam().devices) folder.write(name, "");
        return DevVideoCameraPermission({.deviceFolder = folder.path()},
                                        [this](const std::filesystem::path& device) {
                                            asked.push_back(device.filename().string());
                                            return GetParam().devices.at(device.filename().string());
                                        });
    }

    fixtures::TempFolder folder;
    std::vector<std::string> asked;
};

TEST_P(CameraPermissionTest, VideoDevicesDecide) {
    // The query has to run before the loop below, because it is what fills `asked`.
    EXPECT_EQ(permission().isCameraPermissionGranted(), GetParam().granted);
    for (const auto& name : asked) EXPECT_TRUE(name.starts_with("video")) << name;
}

// One device that opens is enough: with video0 at EACCES and video1 at 0 the answer is granted.
// EBUSY means the device is in use, not that access was refused. With no video device there is
// nothing to refuse, so that counts as granted too.
INSTANTIATE_TEST_SUITE_P(
    Devices, CameraPermissionTest,
    ::testing::Values(CameraCase{"NoCameraCountsAsGranted", {}, true},
                      CameraCase{"Openable", {{"video0", 0}}, true},
                      CameraCase{"PermissionDenied", {{"video0", EACCES}}, false},
                      CameraCase{"AllRefused", {{"video0", EACCES}, {"video1", EACCES}}, false},
                      CameraCase{"OneOfTwoOpens", {{"video0", EACCES}, {"video1", 0}}, true},
                      CameraCase{"BusyIsNoRefusal", {{"video0", EBUSY}}, true}),
    [](const ::testing::TestParamInfo<CameraCase>& info) { return info.param.name; });

// Covers the opener that the table tests replace. It returns 0 or the errno of the failed open,
// here ENOENT for a file that was not written.
TEST(CameraPermissionOpenerTest, TheRealOpenerOpensAFileAndNamesTheFailure) {
    fixtures::TempFolder folder;
    const auto device = folder.write("video0", "");
    EXPECT_EQ(DevVideoCameraPermission::openAndClose(device), 0);
    EXPECT_EQ(DevVideoCameraPermission::openAndClose(folder / "video9"), ENOENT);
    // No opener is injected here, so the file in the folder decides.
    DevVideoCameraPermission real({.deviceFolder = folder.path()});
    EXPECT_TRUE(real.isCameraPermissionGranted());
}

TEST(CameraPermissionFlowTest, ARefusedCameraShowsTheSettingsDialog) {
    fixtures::TempFolder folder;
    folder.write("video0", "");
    DevVideoCameraPermission refused({.deviceFolder = folder.path()},
                                     [](const std::filesystem::path&) { return EACCES; });
    boost::asio::io_context main;
    utility::EventStream<bool> requests;
    int granted = 0;
    views::permissions::CameraPermission flow(main.get_executor(), requests,
                                              views::permissions::cameraPermissionFlow(refused),
                                              {.onPermissionGranted = [&granted] { ++granted; }});
    flow.onResume();
    // Runs what onResume queued before the request is emitted.
    main.poll();
    utility::CoroutineScope events(main.get_executor(), "test events");
    events.launch(requests.emit(true));
    // An io_context that has run out of work stays stopped, and poll on a stopped one runs
    // nothing, so the emitted request could go unhandled without this.
    main.restart();
    main.poll();
    EXPECT_EQ(flow.activeAlert().value(), views::permissions::CameraPermissionActiveAlert::CAMERA_DENIED);
    EXPECT_EQ(granted, 0);
}

TEST(DebugReorderHapticFeedbackTest, EachRequestIsOneDebugLine) {
    testing::RecordingLogSink log;
    DebugReorderHapticFeedback feedback;
    feedback.performHapticFeedback(ReorderHapticFeedbackType::START);
    feedback.performHapticFeedback(ReorderHapticFeedbackType::MOVE);
    feedback.performHapticFeedback(ReorderHapticFeedbackType::END);
    EXPECT_EQ(log.messages(utility::LogLevel::DEBUG),
              (std::vector<std::string>{"Haptic feedback: START", "Haptic feedback: MOVE",
                                        "Haptic feedback: END"}));
    // The total over all levels rules out further lines beside the three debug ones.
    EXPECT_EQ(log.lines().size(), 3u);
}

}  // namespace
}  // namespace tallyvane::platform::linux
