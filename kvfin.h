// kvFinLib: everything a client program needs, in one include.
#pragma once

#include "core/bounded_array.h"
#include "core/class_factory.h"
#include "core/clock.h"
#include "core/collection.h"
#include "core/dictionary.h"
#include "core/error.h"
#include "core/json.h"
#include "core/message_box.h"
#include "core/object.h"
#include "core/registry.h"
#include "core/roots.h"
#include "core/value.h"
