#include "mainwin/MainMdi.h"

void MainMdi::SetAwayButton(bool)
{
}
