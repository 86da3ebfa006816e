/*
 * Hands the parent to QObject; other members keep their header defaults.
 */
#include "protocol/Srv.h"

Srv::Srv(QObject *parent)
    : QObject(parent)
{
}

Srv::~Srv() = default;
