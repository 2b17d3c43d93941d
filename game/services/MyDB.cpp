#include "services/MyDB.h"

void MyDB::_install(BaseSharedObject* so) { started_ = so != nullptr; }
