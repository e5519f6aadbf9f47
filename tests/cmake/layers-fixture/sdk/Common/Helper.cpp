#include "Base.h"
#include "../Views/Cell.h"
