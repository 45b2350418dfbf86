#include "app/StartUp.h"

int main(int argc, char* argv[]) { return korimba::StartUp(argc, argv); }
