// Built as a file of one layer with the header that CORVANE_PROBE_HEADER names.
#include CORVANE_PROBE_HEADER

int main()
{
    return 0;
}
