// Program entry.
#include "SkelvaneMain.h"

int main()
{
	return SkelvaneMain();
}
