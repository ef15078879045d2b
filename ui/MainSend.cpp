/*
 * BindSend has an empty body, so calling it changes nothing.
 */
#include "TFrmMain.h"

void TFrmMain::BindSend() {}
