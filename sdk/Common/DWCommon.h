#pragma once
// The free helper functions every part of the SDK calls, in one include.
#include "sdk/Common/DWAlertFunctions.h"
#include "sdk/Common/DWColorFunctions.h"
#include "sdk/Common/DWImageFunctions.h"
#include "sdk/Common/DWInputValidator.h"
#include "sdk/Common/DWKeyboardFunctions.h"
#include "sdk/Common/DWResourceFunctions.h"
#include "sdk/Common/DWTextFunctions.h"
#include "sdk/Common/DWTimeFunctions.h"
#include "sdk/Common/DWValueFunctions.h"
