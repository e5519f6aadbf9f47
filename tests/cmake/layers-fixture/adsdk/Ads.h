#pragma once
#include "fnd/Clock.h"
#include "Ads.h"
#include "../sdk/Facade.h"
