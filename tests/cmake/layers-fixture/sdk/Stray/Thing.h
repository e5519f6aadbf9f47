#pragma once
#include "sdk/Common/Base.h"
