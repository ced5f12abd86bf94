"""What both screen-reader tests read of the accessibility tree."""


def descendants(accessible):
    """Every object under accessible, depth first, in the order the screen reader reads."""
    for i in range(accessible.childCount):
        child = accessible.getChildAtIndex(i)
        if child is None:
            continue
        yield child
        yield from descendants(child)
