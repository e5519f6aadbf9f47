#pragma once
#include "sdk/Views/Cell.h"
