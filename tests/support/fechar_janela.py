#!/usr/bin/python3
"""Asks an X11 window to close, as a window manager's close button does: a
WM_DELETE_WINDOW client message (the program then closes the window itself).

    fechar_janela.py ID     ID as xwininfo prints it (0x...)
"""

import ctypes
import ctypes.util
import sys


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("window", ctypes.c_ulong),
        ("message_type", ctypes.c_ulong),
        ("format", ctypes.c_int),
        ("data", ctypes.c_long * 5),
    ]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", XClientMessageEvent), ("pad", ctypes.c_long * 24)]


CLIENT_MESSAGE = 33


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    janela = int(sys.argv[1], 0)
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(XEvent)]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    tela = x11.XOpenDisplay(None)
    if not tela:
        sys.exit("não foi possível abrir a tela")
    evento = XEvent()
    evento.xclient.type = CLIENT_MESSAGE
    evento.xclient.window = janela
    evento.xclient.message_type = x11.XInternAtom(tela, b"WM_PROTOCOLS", 0)
    evento.xclient.format = 32
    evento.xclient.data[0] = x11.XInternAtom(tela, b"WM_DELETE_WINDOW", 0)
    if not x11.XSendEvent(tela, janela, 0, 0, ctypes.byref(evento)):
        sys.exit("XSendEvent falhou")
    x11.XFlush(tela)
    x11.XCloseDisplay(tela)


main()
