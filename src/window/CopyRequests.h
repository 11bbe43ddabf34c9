#pragma once

class SingleInstance;
class TForm_CL;

// The window answers what later copies of the program ask of it through the single-copy
// service: to come forward, and to open a saved game.
void ServeOtherCopies(SingleInstance& instance, TForm_CL& window);
