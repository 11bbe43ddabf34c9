// The menu commands of the main window.
#include "engine/RoundEnd.h"
#include "window/Main_CL.h"

// ---- To come with the game commands ----------------------------------------------

void TForm_CL::MenuNewPlayClick() {
    BeginNewGame(Game);
    Settings.GameFileName = kDefaultGameFileName;
    SetMenusRunning();
    StartSetup();
}
void TForm_CL::MenuLoadPlayClick() {}
void TForm_CL::MenuStopPlayClick() { StopGame(); }
void TForm_CL::MenuSavePlayClick() {}
void TForm_CL::SaveAsPlayClick() {}
void TForm_CL::MenuQuitClick() { close(); }
void TForm_CL::ConfigConfortClick() {}
void TForm_CL::ConfigGameClick() {}
void TForm_CL::VisuScoresClick() {}
void TForm_CL::VisuTalonClick() {}
void TForm_CL::HelpContents1Execute() {}
void TForm_CL::MenuAboutClick() {}
