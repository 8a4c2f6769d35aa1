// The mouse position for the drawing code: on the screen, and in a control's client
// coordinates.
#pragma once

#include <QWidget>

#include "platform/Core.h"

bool GetCursorScreenPos(TPoint& p);
void GetCursorPosInControl(const QWidget* control, TPoint& p);
