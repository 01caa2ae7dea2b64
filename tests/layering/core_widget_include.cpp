/*
 * Includes the QWidget header and does nothing, so only whether it builds matters.
 */
#include <QWidget>

int main()
{
    return 0;
}
