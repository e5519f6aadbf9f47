#pragma once
#include "adsdk/Ads.h"
#include "fnd/Text.h"
