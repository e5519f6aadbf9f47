#pragma once
#include "../Common/Base.h"
#include "sdk/Facade.h"
