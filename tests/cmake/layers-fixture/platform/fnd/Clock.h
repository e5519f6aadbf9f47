#pragma once
#include <string>
#include "fnd/Text.h"
#include "sdk/Facade.h"
