#pragma once
// A panel whose buttons only click and wait: all its behaviour is BaseUI's.
#include "game/core/BaseUI.h"

class PausePanel : public BaseUI {};
