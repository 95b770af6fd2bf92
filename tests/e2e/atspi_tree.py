#!/usr/bin/python3
"""Reads build/pixador's windows through the accessibility bus (AT-SPI), as a
screen reader does, and checks what a reader is told of one of them: roles,
names, relations, states and values.

    atspi_tree.py main TITLE      the main window, viewing a picture
    atspi_tree.py convert         the Convert dialog
    atspi_tree.py box TEXT        a message box saying TEXT

Tries again until the tree is as expected or 20 seconds have passed; then
prints what it found and ends with status 1.
"""
import sys
import time

import pyatspi

LIMIT_SECONDS = 20


class Mismatch(Exception):
    pass


def children(node):
    found = []
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            found.append(child)
    return found


def states(node):
    return {pyatspi.stateToString(s) for s in node.getState().getStates()}


def relation_targets(node, nick):
    targets = []
    for relation in node.getRelationSet():
        if relation.getRelationType().value_nick == nick:
            targets += [relation.getTarget(i) for i in range(relation.getNTargets())]
    return targets


def describe(node, depth=0):
    line = '  ' * depth + '%s "%s"' % (node.getRoleName(), node.name)
    relations = ['%s %s' % (r.getRelationType().value_nick,
                            [r.getTarget(i).name for i in range(r.getNTargets())])
                 for r in node.getRelationSet()]
    if relations:
        line += ' ' + ', '.join(relations)
    line += ' {' + ','.join(sorted(states(node))) + '}'
    try:
        line += ' value=%s' % node.queryValue().currentValue
    except NotImplementedError:
        pass
    return '\n'.join([line] + [describe(c, depth + 1) for c in children(node)])


def program():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in children(desktop):
        if (app.name or '') == 'pixador':
            return app
    raise Mismatch('pixador is not on the accessibility bus')


def one(node, role, name=None):
    """The one child of `node` with this role (and name)."""
    matching = [c for c in children(node)
                if c.getRoleName() == role and (name is None or c.name == name)]
    if len(matching) != 1:
        raise Mismatch('%s "%s" has %d children %s "%s"' % (node.getRoleName(), node.name,
                                                              len(matching), role, name))
    return matching[0]


def roles_and_names(node):
    return [(c.getRoleName(), c.name) for c in children(node)]


def expect(condition, what):
    if not condition:
        raise Mismatch(what)


def check_main(app, title):
    frame = one(app, 'frame', title)
    expect('active' in states(frame), 'the main window is not active')
    bar = one(frame, 'menu bar')
    expect([n for r, n in roles_and_names(bar)] == ['File', 'Size', 'Help'],
           'the menu bar holds %s' % roles_and_names(bar))
    size_menu = one(one(bar, 'menu item', 'Size'), 'popup menu')
    expect(('menu item', 'Fit Window') in roles_and_names(size_menu), 'no Fit Window in the Size menu')
    picture = one(frame, 'image', title)
    expect('focused' in states(picture), 'the picture does not have the keyboard')


def check_convert(app):
    dialog = one(app, 'dialog', 'Pixador')
    expect('modal' in states(dialog), 'the Convert dialog is not modal')
    screen_label = one(dialog, 'label', 'MSX Screen file:')
    bitmap_label = one(dialog, 'label', 'Bitmap file:')
    fields = [c for c in children(dialog) if c.getRoleName() == 'text']
    expect([f.name for f in fields] == ['MSX Screen file:', 'MSX Screen file:', 'Bitmap file:'],
           'the text fields are named %s' % [f.name for f in fields])
    screen, second, bitmap = fields
    expect(relation_targets(screen, 'labelled-by') == [screen_label], 'the Screen field is not labelled by its label')
    expect(relation_targets(bitmap, 'labelled-by') == [bitmap_label], 'the Bitmap field is not labelled by its label')
    expect(relation_targets(screen_label, 'label-for') == [screen], 'the Screen label is not the label of its field')
    expect('focused' in states(screen) and 'editable' in states(screen), 'the Screen field has not the keyboard')
    expect('sensitive' not in states(second), 'the second screen field is not disabled')
    buttons = [c.name for c in children(dialog) if c.getRoleName() == 'push button']
    expect(buttons == ['参照(1)', '参照(2)', '参照(3)', 'OK', 'Cancel'], 'the push buttons are %s' % buttons)
    browse = one(dialog, 'push button', '参照(1)')
    action = browse.queryAction()
    expect(action.nActions == 1 and action.getName(0).lower() == 'press' and action.getKeyBinding(0) == 'Alt+1',
           'Browse 1 has no press action with the key Alt+1')
    group = one(dialog, 'panel', 'Screen Mode')
    modes = ('SC2', 'SC3', 'SC4', 'SC5', 'SC5INT', 'SC6', 'SC6INT', 'SC7', 'SC7INT', 'SC8', 'SC8INT',
             'SC10', 'SC10INT', 'SC11', 'SC11INT', 'SC12', 'SC12INT')
    expect(roles_and_names(group) == [('radio button', n) for n in modes],
           'the Screen Mode group holds %s' % roles_and_names(group))
    keyed = {c.name: c.queryAction().getKeyBinding(0) for c in children(group)}
    expect([keyed[n] for n in ('SC4', 'SC5', 'SC7', 'SC7INT', 'SC10', 'SC12')] ==
           ['Alt+4', 'Alt+5', 'Alt+7', 'Alt+I', 'Alt+0', 'Alt+C'],
           'the modes have the keys %s' % keyed)
    checked = [c.name for c in children(group) if 'checked' in states(c)]
    expect(checked == ['SC8'], 'the checked modes are %s (the viewed picture was SCREEN 8)' % checked)
    expect(not [c for c in children(dialog) if c.getRoleName() == 'radio button'],
           'a mode is outside its group')


def check_box(app, text):
    box = one(app, 'alert', 'PIXADOR')
    expect(('label', text) in roles_and_names(box), 'the box does not say "%s": %s' % (text, roles_and_names(box)))
    buttons = [b for c in children(box) for b in [c] + children(c) if b.getRoleName() == 'push button']
    expect([b.name for b in buttons] == ['OK'], 'the box has the buttons %s' % [b.name for b in buttons])
    expect('focused' in states(buttons[0]), 'OK does not have the keyboard')


def main():
    what = sys.argv[1]
    checks = {'main': lambda app: check_main(app, sys.argv[2]),
              'convert': check_convert,
              'box': lambda app: check_box(app, sys.argv[2])}
    deadline = time.time() + LIMIT_SECONDS
    while True:
        try:
            checks[what](program())
            print('the %s is as a reader needs it' % what)
            return 0
        except Exception as mismatch:  # a Mismatch, or an object gone meanwhile
            if time.time() > deadline:
                print('FAIL: %r' % (mismatch,), file=sys.stderr)
                try:
                    print(describe(program()), file=sys.stderr)
                except Exception:
                    pass
                return 1
        time.sleep(0.3)


if __name__ == '__main__':
    sys.exit(main())
