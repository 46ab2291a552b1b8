#pragma once
// Everything an endpoint client file needs.

#include "backend/client/ClientCore.h"
#include "backend/client/Errors.h"
#include "backend/client/Operation.h"
#include "backend/client/Pending.h"
#include "backend/client/Value.h"
#include "backend/model/Model.h"
