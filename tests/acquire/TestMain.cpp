// The jobs report through queued calls and child processes, so the tests run inside a
// QCoreApplication.
#include "acquire/AviFixtures.h"

OMM_TEST_MAIN_WITH_APP
