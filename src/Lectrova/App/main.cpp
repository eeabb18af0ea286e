/*
 * Hands the process to runApplication with no test hook set.
 */
#include "Lectrova/App/Application.h"

int main(int argc, char** argv)
{
    return lectrova::runApplication(argc, argv);
}
