#include "Cell.h"
#include "sdk/Facade.h"
