#pragma once
// Asks the platform launcher to quit: calls the static "QuitGame" "(I)V" of the launcher's bridge
// class with `code`. Does nothing when no launcher bridge is installed or it lacks the method.
void QuitGame(int code);
