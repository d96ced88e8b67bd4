#pragma once

namespace vf {
namespace startup {
struct UpdateSettings;
}
class ScreenRegistry;
struct SubsystemCalls;
namespace mw {
class MainWindow;
}
} // namespace vf

// The one place where the subsystems are connected to each other.
namespace vf::app {

// Fills the calls the main window makes into the subsystems above it, from their logic.
void wireSubsystems(SubsystemCalls& calls);

// Registers every screen the build's subsystems provide (the list is made by the build from
// the folders that have a screens library).
void registerScreens(ScreenRegistry& r);

// The calls the main window offers the others: set once it has loaded, cleared when it
// starts to close or is destroyed.
void wireMainWindow(mw::MainWindow& w);

// The update check's account and addresses, from the installation settings.
startup::UpdateSettings& updateSettings();

// All of the above that does not need the main window, as the program starts.
void wireProgram();

} // namespace vf::app
