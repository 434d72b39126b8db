/// Reading news over NNTP: articles, the index of a group, and the list of groups.
#pragma once

#include "WWW/access.h"

HTLoader HTNews_load;
