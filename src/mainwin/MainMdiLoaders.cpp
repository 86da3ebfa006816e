#include "mainwin/MainMdi.h"

void MainMdi::LoadTextbase() {}
void MainMdi::LoadOptionen() {}
void MainMdi::LoadLayoutList() {}
void MainMdi::LoadSounds() {}
void MainMdi::LoadProxy() {}
void MainMdi::LoadFixTexts() {}
void MainMdi::LoadPersonals() {}
void MainMdi::LoadUsers() {}
